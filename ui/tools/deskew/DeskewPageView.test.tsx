import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type { DocumentHandle } from '../../bridge';
import { DeskewPageView } from './DeskewPageView';
import { useDeskewStore } from './deskewStore';

afterEach(() => {
  cleanup();
  useDeskewStore.getState().reset();
});

const document = { documentId: 'doc-1', pageCount: 1 } as DocumentHandle;

function showPage(detected: number) {
  useDeskewStore.getState().setDetected(0, detected);
  render(<DeskewPageView document={document} proxy={null} pageNumber={1} scale={1} pageSize={{ width: 612, height: 792 }} isCurrent onDetect={() => {}} />);
  return {
    badge: screen.getByTestId('deskew-angle-badge').textContent,
    pageTurn: screen.getByTestId('deskew-page-turn-1').style.transform,
    axisTurn: (screen.getByTestId('deskew-axis').firstElementChild as HTMLElement).style.transform,
  };
}

describe('a page of the straighten screen', () => {
  // The saved file leaves pages under 0.1 degrees as they are; the screen must not show them turned.
  it.each([
    [0.07, '+0.07°', 'rotate(0deg)'],
    [-0.05, '-0.05°', 'rotate(0deg)'],
    [0.1, '+0.10°', 'rotate(0.1deg)'],
    [-2.34, '-2.34°', 'rotate(-2.34deg)'],
  ])('detected at %s reads %s and is shown turned by %s', (angle, badge, turn) => {
    expect(showPage(angle)).toEqual({ badge, pageTurn: turn, axisTurn: turn });
  });
});
