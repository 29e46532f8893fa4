/** The parts of the workflow metadata that naming depends on. */
interface WorkflowNaming {
  tools: readonly { toolId: string }[];
  originalFilename?: string | null;
}

/**
 * Name proposed in the save dialog: the tool's suggested name, or else the chain's first file
 * (final ".pdf" removed in any case) followed by the applied tools, or by the current tool when
 * there is no chain.
 */
export function downloadFileName(
  suggestedName: string | undefined,
  toolType: string,
  workflow: WorkflowNaming | null | undefined,
): string {
  if (suggestedName) return suggestedName;
  const firstName = workflow?.originalFilename || 'document.pdf';
  const base = firstName.replace(/\.pdf$/i, '');
  const toolIds = workflow && workflow.tools.length > 0 ? workflow.tools.map((tool) => tool.toolId) : [toolType];
  return `${base}_${toolIds.join('_')}.pdf`;
}

const PREFIX_BY_TOOL: Record<string, { prefix: string; withoutFile: string }> = {
  crop: { prefix: 'cropped_', withoutFile: 'cropped.pdf' },
  hide: { prefix: 'processed_', withoutFile: 'processed.pdf' },
  'save-toner': { prefix: 'processed_', withoutFile: 'processed.pdf' },
  'add-text': { prefix: 'processed_', withoutFile: 'processed.pdf' },
  sign: { prefix: 'signed_', withoutFile: 'signed.pdf' },
  combine: { prefix: 'combined_', withoutFile: 'combined.pdf' },
  delete: { prefix: 'deleted_pages_', withoutFile: 'deleted_pages.pdf' },
  reorder: { prefix: 'reordered_', withoutFile: 'reordered.pdf' },
  deskew: { prefix: 'straightened_', withoutFile: 'straightened_document.pdf' },
  'page-numbers': { prefix: 'numbered_', withoutFile: 'numbered_document.pdf' },
};

/**
 * The name each tool suggests for its result, from the opened file's name. Tools that do not
 * suggest one (split, compare) get undefined and so the chain rule of `downloadFileName`.
 */
export function suggestedFileName(toolId: string, openedFileName: string | undefined): string | undefined {
  if (toolId === 'merge') return 'combined-document.pdf';
  const rule = PREFIX_BY_TOOL[toolId];
  if (!rule) return undefined;
  return openedFileName ? rule.prefix + openedFileName : rule.withoutFile;
}

/** Secure Flattening is forced when the result already is flat or any chained tool needs it. */
export function isFlatteningForced(
  isAlreadyFlattened: boolean,
  workflow: { tools: readonly { requiresFlattening: boolean }[] } | null | undefined,
): boolean {
  return isAlreadyFlattened || (workflow?.tools.some((tool) => tool.requiresFlattening) ?? false);
}
