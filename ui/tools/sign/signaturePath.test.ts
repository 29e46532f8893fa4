import { describe, expect, it } from 'vitest';
import { normalizeStrokes, parseSignaturePath, strokesOnPad } from './signaturePath';

describe('normalising the pad drawing', () => {
  it('one horizontal 200-pixel stroke is 10 high (the padding) with an aspect of about 21', () => {
    const stroke = [0, 50, 100, 150, 200].map((dx) => ({ x: 100 + dx, y: 120 }));
    const { path, aspectRatio } = normalizeStrokes([stroke]);
    expect(aspectRatio).toBeCloseTo(210 / 10);
    expect(path).toBe('M 0.024 0.500 L 0.262 0.500 L 0.500 0.500 L 0.738 0.500 L 0.976 0.500');
  });

  it('writes each stroke as M then L commands with three decimals', () => {
    const { path, aspectRatio } = normalizeStrokes([
      [{ x: 5, y: 5 }, { x: 15, y: 25 }],
      [{ x: 25, y: 5 }],
    ]);
    // Box 0..30 by 0..30 after the padding.
    expect(aspectRatio).toBe(1);
    expect(path).toBe('M 0.167 0.167 L 0.500 0.833 M 0.833 0.167');
  });

  it('gives an empty path with aspect 1 without points', () => {
    expect(normalizeStrokes([])).toEqual({ path: '', aspectRatio: 1 });
    expect(normalizeStrokes([[]])).toEqual({ path: '', aspectRatio: 1 });
  });
});

describe('reading a saved path', () => {
  it('splits at the command letters, with or without spaces', () => {
    expect(parseSignaturePath('M0.1 0.2L0.3 0.4 L 0.5 0.6 M 0 1')).toEqual([
      [{ x: 0.1, y: 0.2 }, { x: 0.3, y: 0.4 }, { x: 0.5, y: 0.6 }],
      [{ x: 0, y: 1 }],
    ]);
  });

  it('shows it again on the pad 400 pixels wide and centred vertically', () => {
    // Aspect 4: 400 x 100 pixels, top at (250 - 100) / 2.
    expect(strokesOnPad('M 0 0 L 1 1', 4)).toEqual([[{ x: 50, y: 75 }, { x: 450, y: 175 }]]);
  });
});
