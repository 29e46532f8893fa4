import { ToolScreen } from '../../app/landing';

export default function SplitScreen(_props: { toolId: string }) {
  return <ToolScreen landingToolId="split" toolType="split" />;
}
