import { ToolScreen } from '../../app/landing';
import { ReorderWorkspace } from './ReorderWorkspace';

/** "/reorder": the landing page until a document is open, then the reorder view. */
export default function ReorderScreen(_props: { toolId: string }) {
  return <ToolScreen landingToolId="reorder" workspace={<ReorderWorkspace />} />;
}
