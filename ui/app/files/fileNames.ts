/** The last segment of a dialog path; Windows and POSIX separators both count. */
export function fileNameFromPath(path: string): string {
  return path.split(/[\\/]/).pop() || 'document.pdf';
}
