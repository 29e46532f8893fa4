import type { ProcessingConfig } from './processingConfig';

export type ParseOutcome = { config: ProcessingConfig } | { error: string };

/**
 * Reads configuration text typed or pasted by the user. Syntax errors keep the parser's own
 * message so the user can find the mistake.
 */
export function parseProcessingConfig(text: string): ParseOutcome {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (failure) {
    return { error: failure instanceof Error && failure.message ? failure.message : 'Unknown parsing error' };
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return { error: 'Invalid JSON format' };
  if (!('tool' in value) || typeof value.tool !== 'string' || value.tool === '') {
    return { error: 'Missing tool identifier in config' };
  }
  return { config: value as ProcessingConfig };
}
