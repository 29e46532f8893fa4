import { describe, expect, it } from 'vitest';
import { frameLayout } from './layoutMode';

describe('frame layout', () => {
  const off = { isFullscreen: false, isFullHeight: false };
  it.each([
    ['home with no flags', off, '/', { showHeader: true, showFooter: true, fullHeight: false }],
    ['a tool landing page', { ...off, isFullHeight: true }, '/split', { showHeader: true, showFooter: false, fullHeight: true }],
    ['/crop without flags', off, '/crop', { showHeader: true, showFooter: false, fullHeight: true }],
    ['/hide without flags', off, '/hide', { showHeader: true, showFooter: false, fullHeight: true }],
    ['/save-toner without flags', off, '/save-toner', { showHeader: true, showFooter: true, fullHeight: false }],
    ['the page viewer', { isFullscreen: true, isFullHeight: true }, '/sign', { showHeader: false, showFooter: false, fullHeight: true }],
    ['full screen alone', { ...off, isFullscreen: true }, '/', { showHeader: false, showFooter: false, fullHeight: false }],
  ])('%s', (_name, flags, path, expected) => {
    expect(frameLayout(flags, path)).toEqual(expected);
  });
});
