import { ToolScreen } from '../../app/landing';

export default function DeskewScreen(_props: { toolId: string }) {
  return <ToolScreen landingToolId="straighten" toolType="deskew" />;
}
