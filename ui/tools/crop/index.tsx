import { LocalErrorAlert } from '../../app/errors';
import { ToolScreen } from '../../app/landing';
import { useAppContext } from '../../app/state';
import { CropWorkspace } from './CropWorkspace';

export default function CropScreen(_props: { toolId: string }) {
  const { state, dispatch } = useAppContext();
  return (
    <ToolScreen
      landingToolId="crop"
      workspace={<CropWorkspace />}
      landing={({ localError, clearError, retryOpen }) => ({
        error: state.error,
        onErrorDismiss: () => dispatch({ type: 'SET_ERROR', payload: null }),
        alerts: <LocalErrorAlert error={localError} onDismiss={clearError} onRetry={retryOpen} />,
      })}
    />
  );
}
