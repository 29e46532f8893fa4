import { ToolScreen } from '../../app/landing';

export default function CompareScreen(_props: { toolId: string }) {
  return <ToolScreen landingToolId="compare" toolType="compare" />;
}
