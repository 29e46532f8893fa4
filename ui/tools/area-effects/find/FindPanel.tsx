import { useId, useRef, useState } from 'react';
import { isCancellation } from '../../../bridge';
import type { AreaSettingsStore } from '../../../app/state/toolStores/areaSettingsStore';
import { newAreaFields } from '../effectAreas';
import { PanelSection, RadioControl } from '../panelInputs';
import type { HideSearchStore, MatchDecision } from './searchStore';
import { areasOfMatch, findText, READY_PATTERNS, regexProblem, termOf, type PatternName, type SearchMode } from './textSearch';

export interface FindPanelProps {
  fileId: string | null;
  search: HideSearchStore;
  areas: AreaSettingsStore;
}

const MODES: readonly { mode: SearchMode; label: string }[] = [
  { mode: 'words', label: 'Words' },
  { mode: 'regex', label: 'Regular expression' },
  { mode: 'pattern', label: 'Pattern' },
];

/**
 * Hide Content's "Find and mark": the matches of a search are listed by page and proposed on the
 * pages; accepted ones become ordinary areas of the current effect, rejected ones are dropped.
 */
export function FindPanel({ fileId, search, areas }: FindPanelProps) {
  const fieldId = useId();
  const problemId = useId();
  const [progress, setProgress] = useState<number | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const running = useRef<AbortController | null>(null);
  const problem = search.mode === 'regex' ? regexProblem(search.text) : null;
  const term = termOf(search.mode, search.text, search.pattern, search.wholeWords);

  const find = async () => {
    if (!fileId || !term) return;
    const controller = new AbortController();
    running.current = controller;
    setFailure(null);
    setProgress(0);
    try {
      const matches = await findText(fileId, [term], { signal: controller.signal, onProgress: setProgress });
      search.setFound(term, matches);
    } catch (error) {
      if (!isCancellation(error)) setFailure(error instanceof Error ? error.message : String(error));
    } finally {
      running.current = null;
      setProgress(null);
    }
  };

  const decide = (index: number, decision: MatchDecision) => {
    const entry = search.found[index];
    if (!entry || entry.decision === decision) return;
    if (entry.decision === 'accepted') entry.areaIds.forEach((id) => areas.removeArea(id));
    if (decision === 'accepted') areasOfMatch(entry.match, entry.areaIds, newAreaFields(areas)).forEach(areas.addArea);
    search.decide(index, decision);
  };
  const decideAll = (decision: 'accepted' | 'rejected') =>
    search.found.forEach((entry, index) => entry.decision === 'proposed' && decide(index, decision));

  const pages = [...new Set(search.found.map(({ match }) => match.page))];
  const searching = progress !== null;

  return (
    <section className="space-y-3 border-b border-gray-200 p-4" aria-label="Find and mark">
      <h3 className="text-base font-semibold text-gray-900">Find and mark</h3>
      <PanelSection>
        <div className="flex gap-3" role="radiogroup" aria-label="Search mode">
          {MODES.map(({ mode, label }) => (
            <RadioControl key={mode} name="search-mode" label={label} checked={search.mode === mode} onSelect={() => search.setQuery({ mode })} />
          ))}
        </div>
      </PanelSection>
      {search.mode === 'pattern' ? (
        <select
          aria-label="Pattern"
          value={search.pattern}
          onChange={(event) => search.setQuery({ pattern: event.target.value as PatternName })}
          className="w-full rounded border border-gray-300 p-1.5 text-sm"
        >
          {READY_PATTERNS.map(({ name, label }) => (
            <option key={name} value={name}>
              {label}
            </option>
          ))}
        </select>
      ) : (
        <div>
          <label htmlFor={fieldId} className="sr-only">
            Search text
          </label>
          <input
            id={fieldId}
            type="search"
            value={search.text}
            placeholder={search.mode === 'regex' ? 'Regular expression' : 'Name, number or phrase'}
            aria-invalid={problem ? true : undefined}
            aria-describedby={problem ? problemId : undefined}
            onChange={(event) => search.setQuery({ text: event.target.value })}
            onKeyDown={(event) => event.key === 'Enter' && void find()}
            className="w-full rounded border border-gray-300 p-1.5 text-sm"
          />
          {problem && (
            <p id={problemId} role="alert" className="mt-1 text-xs text-red-700">
              {problem}
            </p>
          )}
          {search.mode === 'words' && (
            <label className="mt-2 flex items-center gap-2 text-sm text-gray-700">
              <input type="checkbox" checked={search.wholeWords} onChange={(event) => search.setQuery({ wholeWords: event.target.checked })} />
              Whole words only
            </label>
          )}
        </div>
      )}
      <div className="flex items-center gap-2">
        <button type="button" disabled={!term || !fileId || searching} onClick={() => void find()} className="rounded bg-blue-600 px-3 py-1.5 text-sm font-medium text-white disabled:opacity-50">
          Find
        </button>
        {searching && (
          <>
            <span role="status" className="text-sm text-gray-600">
              Searching... {progress}%
            </span>
            <button type="button" onClick={() => running.current?.abort()} className="text-sm font-medium text-red-600">
              Cancel
            </button>
          </>
        )}
      </div>
      {failure && (
        <p role="alert" className="text-sm text-red-700">
          {failure}
        </p>
      )}
      {search.searchCount > 0 && (
        <div className="space-y-2">
          <div className="flex items-center justify-between text-sm">
            <span>
              {search.found.length} {search.found.length === 1 ? 'match' : 'matches'}
            </span>
            {search.found.some(({ decision }) => decision === 'proposed') && (
              <span className="flex gap-2">
                <button type="button" onClick={() => decideAll('accepted')} className="font-medium text-blue-700">
                  Accept all
                </button>
                <button type="button" onClick={() => decideAll('rejected')} className="font-medium text-gray-600">
                  Reject all
                </button>
              </span>
            )}
          </div>
          {pages.map((page) => (
            <div key={page}>
              <h4 className="text-xs font-semibold uppercase text-gray-500">Page {page}</h4>
              <ul className="space-y-1">
                {search.found.map(({ match, decision }, index) =>
                  match.page !== page ? null : (
                    <li key={index} className="flex items-start justify-between gap-2 text-sm" aria-label={`Match ${match.text} on page ${page}`} data-decision={decision}>
                      <span className={decision === 'rejected' ? 'text-gray-400 line-through' : 'text-gray-700'}>
                        {match.before}
                        <mark className="bg-amber-200">{match.text}</mark>
                        {match.after}
                      </span>
                      <span className="flex shrink-0 gap-1">
                        <button type="button" aria-pressed={decision === 'accepted'} onClick={() => decide(index, 'accepted')} className="rounded border px-1.5 text-xs aria-pressed:bg-blue-600 aria-pressed:text-white">
                          Accept
                        </button>
                        <button type="button" aria-pressed={decision === 'rejected'} onClick={() => decide(index, 'rejected')} className="rounded border px-1.5 text-xs aria-pressed:bg-gray-600 aria-pressed:text-white">
                          Reject
                        </button>
                      </span>
                    </li>
                  ),
                )}
              </ul>
            </div>
          ))}
        </div>
      )}
    </section>
  );
}
