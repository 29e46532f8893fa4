import { ToolSelectionDialog } from '../tool-selection';
import type { useApplyAndProceed } from './useApplyAndProceed';

export interface ToolChainSelectionProps {
  /** What `useApplyAndProceed` returned. */
  chain: ReturnType<typeof useApplyAndProceed>;
  currentToolId: string;
}

/** The choice of the next tool after "Apply & Proceed"; choosing one continues the chain there. */
export function ToolChainSelection({ chain, currentToolId }: ToolChainSelectionProps) {
  return (
    <ToolSelectionDialog
      isOpen={chain.isToolSelectionOpen}
      onClose={chain.handleCancelSelection}
      onToolSelected={(toolId) => void chain.handleToolSelected(toolId)}
      currentToolId={currentToolId}
    />
  );
}
