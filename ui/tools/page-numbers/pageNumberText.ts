/** What a page number reads, written exactly as the engine writes it. */

export type NumeralStyle = 'arabic' | 'roman-lower' | 'roman-upper' | 'letters-lower' | 'letters-upper';

export const NUMERAL_STYLE_LABELS: Record<NumeralStyle, string> = {
  arabic: '1, 2, 3',
  'roman-lower': 'i, ii, iii',
  'roman-upper': 'I, II, III',
  'letters-lower': 'a, b, c',
  'letters-upper': 'A, B, C',
};

/** The formats offered; any text holding "{n}" is accepted from a configuration. */
export const PAGE_NUMBER_FORMATS = ['{n}', 'Page {n}', 'Page {n} of {total}', '{n} / {total}'] as const;

const ROMAN: [number, string][] = [
  [1000, 'm'], [900, 'cm'], [500, 'd'], [400, 'cd'], [100, 'c'], [90, 'xc'],
  [50, 'l'], [40, 'xl'], [10, 'x'], [9, 'ix'], [5, 'v'], [4, 'iv'], [1, 'i'],
];

function roman(value: number): string {
  let text = '';
  let rest = value;
  for (const [size, letters] of ROMAN) {
    for (; rest >= size; rest -= size) text += letters;
  }
  return text;
}

/** "1", "iv", "IV", "d", "D"; roman to 3999, letters repeating as page labels do (z, aa, bb). */
export function numeral(value: number, style: NumeralStyle): string {
  if (value < 1) return String(value);
  switch (style) {
    case 'arabic':
      return String(value);
    case 'roman-lower':
      return value <= 3999 ? roman(value) : String(value);
    case 'roman-upper':
      return value <= 3999 ? roman(value).toUpperCase() : String(value);
    case 'letters-lower':
    case 'letters-upper': {
      const repeats = Math.floor((value - 1) / 26) + 1;
      if (repeats > 100) return String(value);
      const letter = String.fromCharCode((style === 'letters-lower' ? 97 : 65) + ((value - 1) % 26));
      return letter.repeat(repeats);
    }
  }
}

export interface PageNumbering {
  start: number;
  /** The first page (1-based) that carries a number. */
  fromPage: number;
  /** Whether the pages before `fromPage` count. */
  countSkipped: boolean;
}

/** The number page `page` carries, or null for a page before the first numbered one. */
export function numberOf(page: number, numbering: PageNumbering): number | null {
  if (page < numbering.fromPage) return null;
  return numbering.countSkipped ? numbering.start + page - 1 : numbering.start + page - numbering.fromPage;
}

/** The text page `page` of `pageCount` carries ("Page 3 of 9"), or null when it stays unnumbered. */
export function pageNumberText(
  page: number,
  pageCount: number,
  settings: PageNumbering & { format: string; style: NumeralStyle },
): string | null {
  const value = numberOf(page, settings);
  if (value === null) return null;
  const total = numberOf(pageCount, settings) ?? 0;
  return settings.format.replaceAll('{n}', numeral(value, settings.style)).replaceAll('{total}', numeral(total, settings.style));
}
