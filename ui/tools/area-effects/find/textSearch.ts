// Hide Content's search: what the engine is asked to find, and what it answers.

import { jobs } from '../../../bridge';
import type { EffectArea } from '../../../app/state/toolStores/areaSettingsStore';

export type SearchMode = 'words' | 'regex' | 'pattern';

export const READY_PATTERNS = [
  { name: 'email', label: 'E-mail addresses' },
  { name: 'phone', label: 'Phone numbers' },
  { name: 'iban', label: 'IBANs' },
  { name: 'card', label: 'Payment card numbers' },
  { name: 'date', label: 'Dates' },
] as const;

export type PatternName = (typeof READY_PATTERNS)[number]['name'];

/** One term as the engine takes it. */
export interface SearchTerm {
  mode: SearchMode;
  text: string;
  wholeWords?: boolean;
}

export interface MatchBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** One occurrence, in the areas' frame; `page` 1-based, `boxes` one per line it lies on. */
export interface TextMatch {
  page: number;
  text: string;
  before: string;
  after: string;
  box: MatchBox;
  boxes: MatchBox[];
}

/**
 * Why the expression cannot be searched for, or null when it can. The engine reads ECMAScript
 * syntax as the browser does, so the browser's own check answers as it is typed; features the
 * engine's reader lacks (look-behind, named groups) are refused here too.
 */
export function regexProblem(expression: string): string | null {
  if (expression === '') return null;
  if (/\(\?<[=!]/.test(expression)) return 'Look-behind (?<= or (?<! is not supported';
  if (/\(\?<[A-Za-z]/.test(expression)) return 'Named groups (?<name> are not supported';
  try {
    new RegExp(expression);
    return null;
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    // "Invalid regular expression: /(/: Unterminated group" -> "Unterminated group"
    return `Invalid regular expression: ${message.replace(/^.*: /, '')}`;
  }
}

/** The term the field and the mode stand for, or null when there is nothing to search. */
export function termOf(mode: SearchMode, text: string, pattern: PatternName, wholeWords: boolean): SearchTerm | null {
  if (mode === 'pattern') return { mode, text: pattern };
  if (text.trim() === '') return null;
  if (mode === 'regex') return regexProblem(text) ? null : { mode, text };
  return { mode, text, wholeWords };
}

export interface FindOptions {
  signal?: AbortSignal;
  onProgress?: (progress: number) => void;
}

/** Every match of the terms in the file, page by page, as a job that can be cancelled. */
export async function findText(fileId: string, terms: readonly SearchTerm[], { signal, onProgress }: FindOptions = {}) {
  const result = await jobs.run<{ matches: TextMatch[] }>('find-text', { fileId, terms }, { signal, onProgress });
  return result.matches;
}

/** The area ids of a match's boxes: unique across the searches of a session. */
export function matchAreaIds(match: TextMatch, searchNumber: number, matchIndex: number): string[] {
  return match.boxes.map((_box, boxIndex) => `match-${searchNumber}-${matchIndex}-${boxIndex}`);
}

export type AreaFields = Omit<EffectArea, 'id' | 'page' | 'x' | 'y' | 'width' | 'height'>;

/** A match as ordinary areas of the chosen effect (one per line it lies on), with the ids given. */
export function areasOfMatch(match: TextMatch, ids: readonly string[], fields: AreaFields): EffectArea[] {
  return match.boxes.map((box, boxIndex) => ({
    ...fields,
    id: ids[boxIndex],
    page: match.page - 1,
    x: box.x,
    y: box.y,
    width: box.width,
    height: box.height,
  }));
}
