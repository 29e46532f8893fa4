import type { WorkflowMetadata } from './appState';

/** The chain after one more applied tool; the first file's name is kept for good. */
export function appendWorkflowStep(
  previous: WorkflowMetadata | null,
  toolId: string,
  requiresFlattening: boolean,
  currentFileName: string,
): WorkflowMetadata {
  return {
    tools: [...(previous?.tools ?? []), { toolId, requiresFlattening, timestamp: Date.now() }],
    originalFilename: previous?.originalFilename ?? currentFileName,
  };
}

export function workflowRequiresFlattening(metadata: WorkflowMetadata | null): boolean {
  return metadata?.tools.some((step) => step.requiresFlattening) ?? false;
}
