import type { EffectArea } from '../../app/state/toolStores/areaSettingsStore';

const TEXT_COLOR = 'rgba(59, 130, 246, 1)';

/**
 * Paints the inside of an area in the editor at display scale `scale`: nothing, so areas are
 * outlined but the page stays visible, except a text box's text, centred on one line.
 */
export function paintAreaContent(
  context: CanvasRenderingContext2D,
  area: EffectArea,
  rect: { x: number; y: number; width: number; height: number },
  scale: number,
): void {
  if (area.method !== 'add-text' || !area.text) return;
  context.fillStyle = TEXT_COLOR;
  context.font = `${(area.fontSize || 12) * scale}px sans-serif`;
  context.textAlign = 'center';
  context.textBaseline = 'middle';
  context.fillText(area.text, rect.x + rect.width / 2, rect.y + rect.height / 2);
}
