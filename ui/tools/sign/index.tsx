import { ToolScreen } from '../../app/landing';
import { SignWorkspace } from './SignWorkspace';

export default function SignScreen(_props: { toolId: string }) {
  return (
    <ToolScreen
      landingToolId="sign"
      workspace={<SignWorkspace />}
    />
  );
}
