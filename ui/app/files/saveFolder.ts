/**
 * Where a save dialog starts: the folder of the file last opened from disk, until something is
 * saved; then the folder saved to. The program's own starting folder means nothing to the user.
 */
let startFolder: string | null = null;

/** The folder part of a dialog path; Windows and POSIX separators both count. */
function folderOf(path: string): string | null {
  const end = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  if (end < 0) return null;
  return end === 0 ? path.slice(0, 1) : path.slice(0, end);
}

/** A file was opened from, or saved to, this path: the next save dialog starts beside it. */
export function rememberFolderOf(path: string): void {
  startFolder = folderOf(path) ?? startFolder;
}

/** The path a save dialog proposes for `fileName`: in the remembered folder, or the name alone. */
export function startingSavePath(fileName: string): string {
  if (!startFolder || folderOf(fileName) !== null) return fileName;
  const separator = startFolder.includes('\\') && !startFolder.includes('/') ? '\\' : '/';
  return startFolder.endsWith(separator) ? `${startFolder}${fileName}` : `${startFolder}${separator}${fileName}`;
}

