import { useEffect, useId, useRef, useState } from 'react';
import { formatPageRanges, parsePageRanges } from './pageRanges';

interface PageRangeFieldProps {
  label: string;
  /** The pages the screen has marked; the field shows them and follows every change (clicks). */
  pages: ReadonlySet<number> | readonly number[];
  pageCount: number;
  /** Called with the pages the typed text names, each once and in order, whenever it names pages. */
  onPagesChange: (pages: number[]) => void;
  hint?: string;
}

/**
 * A text field of pages ("1-3, 7, 10-z") bound both ways to what the screen has marked: typing
 * marks the pages it names, clicking rewrites the text. Text that names no pages leaves the
 * marks as they are and says why below the field.
 */
export function PageRangeField({ label, pages, pageCount, onPagesChange, hint }: PageRangeFieldProps) {
  const id = useId();
  const marked = pages instanceof Set ? (pages as ReadonlySet<number>) : new Set(pages as readonly number[]);
  const [text, setText] = useState(() => formatPageRanges(marked));
  const [error, setError] = useState<string | null>(null);
  const typedText = useRef(text);
  typedText.current = text;

  // Marks changed elsewhere: show them, unless the text being typed already names them. The
  // marks are compared by their written form, so a new set of the same pages changes nothing.
  const markedKey = formatPageRanges(marked);
  useEffect(() => {
    const current = typedText.current;
    const typed = current.trim() === '' ? { pages: [] } : parsePageRanges(current, pageCount);
    if (typed.pages && formatPageRanges(typed.pages) === markedKey) return;
    setText(markedKey);
    setError(null);
  }, [markedKey, pageCount]);

  const change = (value: string) => {
    setText(value);
    if (value.trim() === '') {
      setError(null);
      onPagesChange([]);
      return;
    }
    const result = parsePageRanges(value, pageCount);
    if (result.error !== undefined) {
      setError(result.error);
      return;
    }
    setError(null);
    onPagesChange([...new Set(result.pages)].sort((a, b) => a - b));
  };

  return (
    <div className="space-y-1">
      <label htmlFor={id} className="block text-sm font-semibold text-gray-900">
        {label}
      </label>
      <input
        id={id}
        type="text"
        value={text}
        placeholder="e.g. 1-3, 7, 10-z"
        aria-invalid={error !== null}
        aria-describedby={`${id}-note`}
        onChange={(event) => change(event.target.value)}
        className={`block w-full rounded-lg border px-3 py-2 text-sm ${error ? 'border-red-500' : 'border-gray-300'}`}
      />
      <p id={`${id}-note`} role={error ? 'alert' : undefined} className={`text-xs ${error ? 'text-red-600' : 'text-gray-500'}`}>
        {error ?? hint ?? 'z is the last page, r2 the one before it'}
      </p>
    </div>
  );
}
