import { ToolScreen } from '../../app/landing';

export default function CropScreen(_props: { toolId: string }) {
  return <ToolScreen landingToolId="crop" toolType="crop" />;
}
