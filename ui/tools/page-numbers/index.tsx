import { ToolScreen } from '../../app/landing';

export default function PageNumbersScreen(_props: { toolId: string }) {
  return <ToolScreen landingToolId="add-page-numbers" toolType="page-numbers" />;
}
