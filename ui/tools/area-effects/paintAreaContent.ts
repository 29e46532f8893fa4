import type { EffectArea } from '../../app/state/toolStores/areaSettingsStore';

const TEXT_COLOR = 'rgba(59, 130, 246, 1)';
const DEFAULT_FONT_SIZE = 12;
/** Lines stand 1.2 font sizes apart, as the engine writes them. */
const LINE_HEIGHT = 1.2;
/** The em box's share above the baseline when the font's metrics are unknown. */
const FALLBACK_ASCENT_SHARE = 0.8;

export interface TextLine {
  text: string;
  /** Horizontal centre of the line. */
  centreX: number;
  /** Top of the line's em box. */
  top: number;
}

/**
 * The lines of a text box as the engine lays them out: split at line feeds only, each centred
 * on the box's middle, 1.2 font sizes apart, the block centred vertically (lines beyond the
 * box are cut off there, not wrapped).
 */
export function layoutTextLines(
  text: string,
  fontSize: number,
  rect: { x: number; y: number; width: number; height: number },
): TextLine[] {
  const lines = text.split('\n');
  const lineHeight = LINE_HEIGHT * fontSize;
  const firstTop = rect.y + (rect.height - lines.length * lineHeight) / 2;
  return lines.map((line, index) => ({ text: line, centreX: rect.x + rect.width / 2, top: firstTop + index * lineHeight }));
}

/**
 * Paints the inside of an area in the editor at display scale `scale`: nothing, so areas are
 * outlined but the page stays visible, except a text box's text, in the lines the saved page
 * will show.
 */
export function paintAreaContent(
  context: CanvasRenderingContext2D,
  area: EffectArea,
  rect: { x: number; y: number; width: number; height: number },
  scale: number,
): void {
  if (area.method !== 'add-text' || !area.text) return;
  const fontSize = (area.fontSize || DEFAULT_FONT_SIZE) * scale;
  context.fillStyle = TEXT_COLOR;
  context.font = `${fontSize}px sans-serif`;
  context.textAlign = 'center';
  context.textBaseline = 'alphabetic';
  // The engine puts each baseline the font's ascent share of an em below the line's top.
  const metrics = context.measureText('M');
  const ascent = metrics.fontBoundingBoxAscent;
  const descent = metrics.fontBoundingBoxDescent;
  const ascentShare = ascent > 0 && descent >= 0 ? ascent / (ascent + descent) : FALLBACK_ASCENT_SHARE;
  for (const line of layoutTextLines(area.text, fontSize, rect)) {
    context.fillText(line.text, line.centreX, line.top + ascentShare * fontSize);
  }
}
