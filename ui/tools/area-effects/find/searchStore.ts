import { createStore } from '../../../app/state/createStore';
import { matchAreaIds, type PatternName, type SearchMode, type SearchTerm, type TextMatch } from './textSearch';

export type MatchDecision = 'proposed' | 'accepted' | 'rejected';

export interface FoundMatch {
  match: TextMatch;
  decision: MatchDecision;
  /** The ids its areas have on the pages, proposed or accepted. */
  areaIds: string[];
}

export interface HideSearchState {
  /** The document the search belongs to; another one starts afresh. */
  fileKey: string | null;
  mode: SearchMode;
  text: string;
  pattern: PatternName;
  wholeWords: boolean;
  /** The last search's matches, in page and reading order. */
  found: FoundMatch[];
  /** How many searches ran on the document (0: none yet). */
  searchCount: number;
  /** The terms searched for since the document was opened: their mentions in form values,
   * outline titles and notes go with the hidden data. */
  searchedTerms: SearchTerm[];
  /** "Remove hidden data" of the standard download. */
  removeHiddenData: boolean;
}

export interface HideSearchStore extends HideSearchState {
  startFile: (fileKey: string) => void;
  setQuery: (change: Partial<Pick<HideSearchState, 'mode' | 'text' | 'pattern' | 'wholeWords'>>) => void;
  /** A finished search: its matches proposed, its term remembered. */
  setFound: (term: SearchTerm, matches: TextMatch[]) => void;
  decide: (index: number, decision: MatchDecision) => void;
  /** Every match still proposed gets the decision. */
  decideAll: (decision: 'accepted' | 'rejected') => void;
  setRemoveHiddenData: (remove: boolean) => void;
}

function initialState(fileKey: string | null): HideSearchState {
  return {
    fileKey,
    mode: 'words',
    text: '',
    pattern: 'email',
    wholeWords: false,
    found: [],
    searchCount: 0,
    searchedTerms: [],
    removeHiddenData: true,
  };
}

const sameTerm = (a: SearchTerm, b: SearchTerm) => a.mode === b.mode && a.text === b.text && !!a.wholeWords === !!b.wholeWords;

export function createHideSearchStore() {
  return createStore<HideSearchStore>((set, get) => ({
    ...initialState(null),
    startFile: (fileKey) => {
      if (get().fileKey !== fileKey) set(initialState(fileKey));
    },
    setQuery: (change) => set(change),
    setFound: (term, matches) =>
      set((state) => ({
        searchCount: state.searchCount + 1,
        found: matches.map((match, index) => ({
          match,
          decision: 'proposed' as const,
          areaIds: matchAreaIds(match, state.searchCount + 1, index),
        })),
        searchedTerms: state.searchedTerms.some((known) => sameTerm(known, term)) ? state.searchedTerms : [...state.searchedTerms, term],
      })),
    decide: (index, decision) =>
      set((state) => ({ found: state.found.map((entry, i) => (i === index ? { ...entry, decision } : entry)) })),
    decideAll: (decision) =>
      set((state) => ({
        found: state.found.map((entry) => (entry.decision === 'proposed' ? { ...entry, decision } : entry)),
      })),
    setRemoveHiddenData: (removeHiddenData) => set({ removeHiddenData }),
  }));
}

export const useHideSearchStore = createHideSearchStore();
