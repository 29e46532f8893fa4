import { ToolScreen } from '../../app/landing';

export default function DeletePagesScreen(_props: { toolId: string }) {
  return <ToolScreen landingToolId="delete-pages" toolType="delete" />;
}
