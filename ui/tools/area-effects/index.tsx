import { areaStoreFor } from './areaStores';
import { effectToolConfigFor } from './effectToolConfigs';
import { RectEffectEngine } from './RectEffectEngine';

/** Hide Content, Save Toner and Add Text share this screen; the route says which one it is. */
export default function AreaEffectsScreen({ toolId }: { toolId: string }) {
  return <RectEffectEngine config={effectToolConfigFor(toolId)} useStore={areaStoreFor(toolId)} />;
}
