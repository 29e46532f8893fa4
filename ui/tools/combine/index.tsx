import { ToolScreen } from '../../app/landing';

export default function CombinePagesScreen(_props: { toolId: string }) {
  return <ToolScreen landingToolId="combine" toolType="combine" />;
}
