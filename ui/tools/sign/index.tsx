import { ToolScreen } from '../../app/landing';

export default function SignScreen(_props: { toolId: string }) {
  return <ToolScreen landingToolId="sign" toolType="sign" />;
}
