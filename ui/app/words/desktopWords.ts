import { isDesktopWindow } from '../../bridge/door';

/**
 * Texts that are true in a browser but not in the desktop window, each with what the window says
 * instead. The page reaches the engine through the browser door as if it uploaded files and kept
 * them in a tab; in the window they are opened from and saved to this computer.
 */
export const DESKTOP_WORDS: Readonly<Record<string, string>> = {
  'Upload PDF file': 'Open PDF file',
  'Upload New': 'Open New',
  'Upload Error': 'Open Error',
  'Unlike other PDF tools that upload your documents to a server for processing, Vellora runs entirely in your browser.':
    'Unlike other PDF tools that upload your documents to a server for processing, Vellora runs entirely on this computer.',
  'Files are processed in memory and it is cleared when you close the tab. No traces left on any server.':
    'Files are processed in memory and it is cleared when you close Vellora. No traces left on any server.',
  'Your documents never leave your device. All signing happens locally in your browser.':
    'Your documents never leave your device. All signing happens locally on this computer.',
  'Files are merged directly in your browser. No data is ever uploaded to a server.':
    'Files are merged directly on this computer. No data is ever uploaded to a server.',
  'Splitting happens entirely in your browser. Sensitive documents never leave your device.':
    'Splitting happens entirely on this computer. Sensitive documents never leave your device.',
  'Comparison logic runs in your browser. Confidential drafts stay on your machine.':
    'Comparison runs on this computer. Confidential drafts stay on your machine.',
  'Text is added locally in your browser. No server uploads.': 'Text is added locally on this computer. No server uploads.',
};

/** The text as this door says it: the window's own wording where it has one, else the text itself. */
export function say(text: string, desktop: boolean = isDesktopWindow()): string {
  return desktop ? (DESKTOP_WORDS[text] ?? text) : text;
}

/** What the batch dialog says once the archive is written. */
export function archiveWrittenMessage(archivePath: string, desktop: boolean = isDesktopWindow()): string {
  return desktop ? `Your ZIP file is saved to ${archivePath}.` : 'Your ZIP file should start downloading automatically.';
}

/** The way to the desktop application is offered only where the page is not already in it. */
export function offersDesktopApp(desktop: boolean = isDesktopWindow()): boolean {
  return !desktop;
}

/** The page's title: the open file's name while there is one, else the route's own title (the window's product name). */
export function documentTitle(routeTitle: string, openFileName: string | null, desktop: boolean = isDesktopWindow()): string {
  if (openFileName) return `${openFileName} - Vellora`;
  return desktop ? 'Vellora' : routeTitle;
}
