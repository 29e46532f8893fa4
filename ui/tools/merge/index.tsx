import { ToolScreen } from '../../app/landing';

export default function MergeDocumentsScreen(_props: { toolId: string }) {
  return <ToolScreen landingToolId="merge-documents" toolType="merge" />;
}
