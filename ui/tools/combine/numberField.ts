/**
 * What a side's number field sets: the text read as a decimal number (unreadable or empty text
 * counts as 0), or null when the value lies outside 0 to `maximum` and the setting keeps its value.
 */
export function readSideValue(text: string, maximum: number): number | null {
  const parsed = Number.parseFloat(text);
  const value = Number.isFinite(parsed) ? parsed : 0;
  return value >= 0 && value <= maximum ? value : null;
}
