import { useEffect, useState } from 'react';
import { parsePageInput } from './pageNavigation';

export interface PageNumberBoxProps {
  currentPage: number;
  pageCount: number;
  onGoToPage: (page: number) => void;
}

/** The current page, editable: a whole number from 1 to the page count goes there as it is typed. */
export function PageNumberBox({ currentPage, pageCount, onGoToPage }: PageNumberBoxProps) {
  const [text, setText] = useState(String(currentPage));
  useEffect(() => setText(String(currentPage)), [currentPage]);

  return (
    <span className="flex items-center gap-1 text-sm text-gray-700">
      <input
        type="text"
        inputMode="numeric"
        aria-label="Page number"
        value={text}
        onChange={(event) => {
          setText(event.target.value);
          const page = parsePageInput(event.target.value, pageCount);
          if (page !== undefined) onGoToPage(page);
        }}
        onBlur={() => setText(String(currentPage))}
        className="w-12 rounded border border-gray-300 px-1 py-0.5 text-center"
      />
      <span>/ {pageCount}</span>
    </span>
  );
}
