/** Tells whether the opened file has changed: same name, size and modification time = same file. */
export function fileKey(file: { name: string; size: number; lastModified: number }): string {
  return `${file.name}-${file.size}-${file.lastModified}`;
}
