/** One colour set of the document palette, shared by the split and merge screens. */
export interface PaletteEntry {
  name: string;
  /** Laid over a page image. */
  tint: string;
  /** Page frames. */
  strong: string;
  /** Behind a badge's white text: dark enough for AA contrast (4.5:1). */
  badge: string;
  cardBackground: string;
  cardText: string;
  queueCardBackground: string;
  queueCardBorder: string;
}

const rgb = (red: number, green: number, blue: number) => `rgb(${red}, ${green}, ${blue})`;

export const DOCUMENT_PALETTE: readonly PaletteEntry[] = [
  { name: 'blue', tint: 'rgba(219, 234, 254, 0.5)', strong: rgb(59, 130, 246), badge: rgb(29, 78, 216), cardBackground: rgb(219, 234, 254), cardText: rgb(30, 64, 175), queueCardBackground: rgb(239, 246, 255), queueCardBorder: rgb(191, 219, 254) },
  { name: 'green', tint: 'rgba(220, 252, 231, 0.5)', strong: rgb(34, 197, 94), badge: rgb(21, 128, 61), cardBackground: rgb(220, 252, 231), cardText: rgb(22, 101, 52), queueCardBackground: rgb(240, 253, 244), queueCardBorder: rgb(187, 247, 208) },
  { name: 'purple', tint: 'rgba(243, 232, 255, 0.5)', strong: rgb(168, 85, 247), badge: rgb(126, 34, 206), cardBackground: rgb(243, 232, 255), cardText: rgb(107, 33, 168), queueCardBackground: rgb(250, 245, 255), queueCardBorder: rgb(233, 213, 255) },
  { name: 'orange', tint: 'rgba(255, 237, 213, 0.5)', strong: rgb(249, 115, 22), badge: rgb(194, 65, 12), cardBackground: rgb(255, 237, 213), cardText: rgb(154, 52, 18), queueCardBackground: rgb(255, 247, 237), queueCardBorder: rgb(254, 215, 170) },
  { name: 'pink', tint: 'rgba(252, 231, 243, 0.5)', strong: rgb(236, 72, 153), badge: rgb(190, 24, 93), cardBackground: rgb(252, 231, 243), cardText: rgb(157, 23, 77), queueCardBackground: rgb(253, 242, 248), queueCardBorder: rgb(251, 207, 232) },
  { name: 'teal', tint: 'rgba(204, 251, 241, 0.5)', strong: rgb(20, 184, 166), badge: rgb(15, 118, 110), cardBackground: rgb(204, 251, 241), cardText: rgb(17, 94, 89), queueCardBackground: rgb(240, 253, 250), queueCardBorder: rgb(153, 246, 228) },
];

export function paletteEntry(index: number): PaletteEntry {
  return DOCUMENT_PALETTE[((index % DOCUMENT_PALETTE.length) + DOCUMENT_PALETTE.length) % DOCUMENT_PALETTE.length];
}
