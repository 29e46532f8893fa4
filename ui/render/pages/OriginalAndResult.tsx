import type { ReactNode } from 'react';

export interface OriginalAndResultProps {
  pageNumber: number;
  original: ReactNode;
  result: ReactNode;
  /** Space between the two copies, in CSS pixels. */
  gap: number;
}

/** A page's original beside its result in split view, each named so a screen reader tells them apart. */
export function OriginalAndResult({ pageNumber, original, result, gap }: OriginalAndResultProps) {
  return (
    <div className="flex" style={{ gap }}>
      <div role="group" aria-label={`Original, page ${pageNumber}`}>
        {original}
      </div>
      <div role="group" aria-label={`Result, page ${pageNumber}`}>
        {result}
      </div>
    </div>
  );
}
