import { ToolScreen } from '../../app/landing';

export default function ReorderScreen(_props: { toolId: string }) {
  return <ToolScreen landingToolId="reorder" toolType="reorder" />;
}
