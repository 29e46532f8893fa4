import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { SaveConfirmation } from './SaveConfirmation';
import { announceSaved, dismissSaved, splitSavedPath } from './savedFiles';

afterEach(() => {
  act(() => dismissSaved());
  cleanup();
});

describe('the confirmation after a save', () => {
  it.each([
    ['/home/ana/Reports/report.pdf', { name: 'report.pdf', folder: '/home/ana/Reports' }],
    ['/report.pdf', { name: 'report.pdf', folder: '/' }],
    ['C:\\Users\\ana\\batch.zip', { name: 'batch.zip', folder: 'C:\\Users\\ana' }],
    ['report.pdf', { name: 'report.pdf', folder: '' }],
  ])('splits %s into the file and its folder', (path, expected) => {
    expect(splitSavedPath(path)).toEqual(expected);
  });

  it.each([
    [true, ['Open', 'Show in Folder', 'Dismiss']],
    [false, ['Dismiss']],
  ])('names the file and its folder (desktop window: %s) with the actions that work there', (desktop, buttons) => {
    render(<SaveConfirmation desktop={desktop} />);
    expect(screen.queryByRole('status')).toBeNull();
    act(() => announceSaved('/home/ana/Reports/report.pdf'));
    expect(screen.getByRole('status', { name: 'Saved' }).textContent).toContain('report.pdf saved in /home/ana/Reports');
    expect(screen.getAllByRole('button').map((button) => button.textContent || button.getAttribute('aria-label'))).toEqual(buttons);
    act(() => screen.getByRole('button', { name: 'Dismiss' }).click());
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('shows the latest save when a second one follows', () => {
    render(<SaveConfirmation desktop={false} />);
    act(() => announceSaved('/tmp/a.pdf'));
    act(() => announceSaved('/tmp/out/b_split.zip'));
    expect(screen.getByRole('status').textContent).toContain('b_split.zip saved in /tmp/out');
  });
});
