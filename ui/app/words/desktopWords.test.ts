import { describe, expect, it } from 'vitest';
import { isDesktopWindow } from '../../bridge/door';
import { DESKTOP_WORDS, archiveWrittenMessage, documentTitle, offersDesktopApp, say } from './desktopWords';

describe('where the page is shown', () => {
  it.each([
    ['vellora:', true],
    ['http:', false],
    ['https:', false],
  ])('%s is the desktop window: %s', (protocol, expected) => {
    expect(isDesktopWindow({ protocol })).toBe(expected);
  });
});

describe('desktop words', () => {
  it('says nothing in the window that is only true in a browser', () => {
    for (const [browser, desktop] of Object.entries(DESKTOP_WORDS)) {
      expect(desktop, browser).not.toBe(browser);
      expect(desktop, browser).not.toMatch(/in your browser|close the tab|^Upload|Upload (New|PDF|Error)/);
      expect(say(browser, true)).toBe(desktop);
    }
  });

  it('leaves every text in the browser door exactly as it is, and texts without a desktop wording everywhere', () => {
    for (const browser of Object.keys(DESKTOP_WORDS)) expect(say(browser, false)).toBe(browser);
    expect(say('Select Pages', true)).toBe('Select Pages');
  });

  it('names the saved archive in the window and offers the desktop application only in the browser', () => {
    expect(archiveWrittenMessage('/home/ana/batch.zip', true)).toBe('Your ZIP file is saved to /home/ana/batch.zip.');
    expect(archiveWrittenMessage('/home/ana/batch.zip', false)).toBe('Your ZIP file should start downloading automatically.');
    expect(offersDesktopApp(true)).toBe(false);
    expect(offersDesktopApp(false)).toBe(true);
  });

  it.each([
    ['report.pdf', false, 'report.pdf - Vellora'],
    ['report.pdf', true, 'report.pdf - Vellora'],
    [null, false, 'Crop PDF | Vellora'],
    [null, true, 'Vellora'],
  ])('titles the page with the open file %s (window: %s) as "%s"', (file, desktop, expected) => {
    expect(documentTitle('Crop PDF | Vellora', file, desktop)).toBe(expected);
  });
});
