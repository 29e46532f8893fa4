import { ToolScreen } from '../../app/landing';
import { SplitWorkspace } from './SplitWorkspace';

export default function SplitScreen(_props: { toolId: string }) {
  return <ToolScreen landingToolId="split" workspace={<SplitWorkspace />} />;
}
