import { ToolScreen } from '../../app/landing';

/** Hide Content, Save Toner and Add Text share this screen; the route says which one it is. */
export default function AreaEffectsScreen({ toolId }: { toolId: string }) {
  return <ToolScreen landingToolId={toolId} toolType={toolId} />;
}
