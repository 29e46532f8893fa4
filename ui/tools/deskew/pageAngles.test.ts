import { describe, expect, test } from 'vitest';
import { badgeText, isLevel, nudged, pageActionFor, previewTurn } from './pageAngles';

describe('page angles', () => {
  test.each([
    [2.345, '+2.35°'],
    [-0.44, '-0.44°'],
    [0.05, '+0.05°'],
    [0.099, '+0.10°'],
    [0, '0.00°'],
  ])('the badge of %s reads %s', (angle, text) => {
    expect(badgeText(angle)).toBe(text);
  });

  // The saved file leaves pages under 0.1 degrees unturned; the screen must show them so.
  test.each([
    [0.05, 0],
    [0.099, 0],
    [-0.099, 0],
    [0.1, 0.1],
    [-0.1, -0.1],
    [2.5, 2.5],
  ])('a page at %s degrees is shown turned by %s', (angle, turn) => {
    expect(previewTurn(angle)).toBe(turn);
  });

  test('a step lands on the tenth the angle shows, so 0.1 reached by steps is corrected', () => {
    let angle = 0.7;
    for (let i = 0; i < 6; i++) angle = nudged(angle, -1);
    expect(angle).toBe(0.1);
    expect(nudged(-20, -1)).toBe(-20.1);
    expect(nudged(20, 1)).toBe(20.1);
  });

  test.each([
    [1.5, 1.5, false, null],
    [1.5, 1.505, false, null],
    [1.6, 1.5, false, 'align'],
    [0, undefined, false, 'detect'],
    [3, undefined, false, 'detect'],
    [1.6, 1.5, true, 'processing'],
  ] as const)('angle %s, detected %s, detecting %s offers %s', (angle, detected, detecting, action) => {
    expect(pageActionFor(angle, detected, detecting)).toBe(action);
  });

  test('the badge turns from blue to green past a hundredth', () => {
    expect(isLevel(0.009)).toBe(true);
    expect(isLevel(-0.01)).toBe(false);
  });
});
