import { describe, expect, it } from 'vitest';
import { numeral, pageNumberText, type NumeralStyle } from './pageNumberText';

describe('page number text', () => {
  it.each([
    [4, 'arabic', '4'],
    [4, 'roman-lower', 'iv'],
    [1994, 'roman-upper', 'MCMXCIV'],
    [4000, 'roman-upper', '4000'],
    [1, 'letters-lower', 'a'],
    [27, 'letters-lower', 'aa'],
    [54, 'letters-upper', 'BBB'],
  ] as [number, NumeralStyle, string][])('writes %i in %s as %s', (value, style, text) => {
    expect(numeral(value, style)).toBe(text);
  });

  it.each([
    ['Page {n} of {total}', { start: 1, fromPage: 2, countSkipped: false }, [null, 'Page 1 of 9', 'Page 3 of 9', 'Page 9 of 9']],
    ['Page {n} of {total}', { start: 1, fromPage: 2, countSkipped: true }, [null, 'Page 2 of 10', 'Page 4 of 10', 'Page 10 of 10']],
    ['{n} / {total}', { start: 5, fromPage: 1, countSkipped: false }, ['5 / 14', '6 / 14', '8 / 14', '14 / 14']],
    ['{n}', { start: 1, fromPage: 1, countSkipped: false }, ['1', '2', '4', '10']],
  ])('%s numbered %j reads on pages 1, 2, 4 and 10 as the engine writes', (format, numbering, texts) => {
    expect([1, 2, 4, 10].map((page) => pageNumberText(page, 10, { ...numbering, format, style: 'arabic' }))).toEqual(texts);
  });
});
