import { describe, expect, it } from 'vitest';
import { defaultCombineConfig, type CombineConfig } from './combineSettingsStore';
import type { SheetSlot } from './combineEngine';
import { paintSheet, slotRenderBox, type SheetContext, type SheetScene } from './paintSheet';

/** Records what is drawn, with the style in force at each call. */
function recordingContext() {
  const calls: { op: string; args: unknown[]; fillStyle: string; strokeStyle: string; dash: number[] }[] = [];
  let dash: number[] = [];
  const styles = { fillStyle: '', strokeStyle: '' };
  const record =
    (op: string) =>
    (...args: unknown[]) => {
      calls.push({ op, args, fillStyle: styles.fillStyle, strokeStyle: styles.strokeStyle, dash });
    };
  const context = {
    ...styles,
    lineWidth: 1,
    font: '',
    textAlign: 'start',
    textBaseline: 'alphabetic',
    save: record('save'),
    restore: record('restore'),
    setTransform: record('setTransform'),
    translate: record('translate'),
    rotate: record('rotate'),
    fillRect: record('fillRect'),
    strokeRect: record('strokeRect'),
    fillText: record('fillText'),
    beginPath: record('beginPath'),
    moveTo: record('moveTo'),
    lineTo: record('lineTo'),
    stroke: record('stroke'),
    drawImage: record('drawImage'),
    setLineDash: (pattern: number[]) => {
      dash = pattern;
    },
  };
  Object.defineProperty(context, 'fillStyle', { get: () => styles.fillStyle, set: (v: string) => (styles.fillStyle = v) });
  Object.defineProperty(context, 'strokeStyle', { get: () => styles.strokeStyle, set: (v: string) => (styles.strokeStyle = v) });
  return { context: context as unknown as SheetContext, calls };
}

const slot = (x: number, y: number, width: number, height: number, rotation: number, isVirtual = false): SheetSlot => ({
  sourcePageIndex: isVirtual ? -1 : 0,
  isVirtual,
  targetRect: { x, y, width, height },
  rotation,
});

function scene(overrides: Partial<Omit<SheetScene, 'config'>> & { config?: Partial<CombineConfig> }): SheetScene {
  return {
    width: 800,
    height: 800,
    rows: 1,
    columns: 2,
    slots: [],
    images: [],
    showGuides: false,
    pixelScale: 2,
    ...overrides,
    config: { ...defaultCombineConfig(), ...overrides.config },
  };
}

const image = { image: {} as CanvasImageSource, width: 600, height: 600 };

describe('paintSheet', () => {
  it('turns 2-up pages a quarter turn clockwise with their top-left corner at the slot top-right', () => {
    const { context, calls } = recordingContext();
    paintSheet(context, scene({ slots: [slot(0, 200, 400, 400, 90)], images: [image] }));
    const translate = calls.find((call) => call.op === 'translate');
    expect(translate?.args).toEqual([400, 200]); // top = 800 - 200 - 400
    expect(calls.find((call) => call.op === 'rotate')?.args).toEqual([Math.PI / 2]);
    expect(calls.find((call) => call.op === 'drawImage')?.args).toEqual([image.image, 0, 0, 600, 600, 0, 0, 400, 400]);
  });

  it('cuts the crop off the image at the image scale and stretches the rest into the slot', () => {
    const { context, calls } = recordingContext();
    paintSheet(
      context,
      scene({
        slots: [slot(100, 50, 300, 300, 0)],
        images: [image],
        config: { pageCrop: { left: 80, right: 0, top: 40, bottom: 0 } },
      }),
    );
    // 600 image pixels for 800 points: 0.75 pixels per point.
    expect(calls.find((call) => call.op === 'drawImage')?.args).toEqual([image.image, 60, 30, 540, 570, 100, 450, 300, 300]);
  });

  it('fills virtual slots grey with "Empty" and draws separators at the equal divisions', () => {
    const { context, calls } = recordingContext();
    paintSheet(
      context,
      scene({
        rows: 2,
        columns: 2,
        slots: [slot(0, 400, 300, 300, 0), slot(450, 400, 300, 300, 0), slot(0, 0, 300, 300, 0, true), slot(450, 0, 300, 300, 0, true)],
        images: [image, image],
        config: { decorations: { drawPageOutline: true, drawSeparators: true } },
      }),
    );
    const empty = calls.filter((call) => call.op === 'fillText');
    expect(empty.map((call) => call.args)).toEqual([
      ['Empty', 150, 650],
      ['Empty', 600, 650],
    ]);
    expect(calls.filter((call) => call.op === 'fillRect' && call.fillStyle === '#f3f4f6')).toHaveLength(2);
    expect(calls.filter((call) => call.op === 'strokeRect' && call.strokeStyle === '#9ca3af')).toHaveLength(2);
    const separators = calls.filter((call) => call.op === 'moveTo' || call.op === 'lineTo').map((call) => call.args);
    expect(separators).toEqual([
      [400, 0],
      [400, 800],
      [0, 400],
      [800, 400],
    ]);
    expect(calls.find((call) => call.op === 'stroke')?.dash).toEqual([3, 3]);
  });

  it('shows the usable area and the padded slots as guides', () => {
    const { context, calls } = recordingContext();
    paintSheet(
      context,
      scene({
        showGuides: true,
        slots: [slot(110, 200, 300, 300, 0), slot(0, 0, 300, 300, 0, true)],
        images: [image],
        config: { borderSize: { left: 100, right: 0, top: 0, bottom: 0 }, pagePadding: { left: 10, right: 10, top: 5, bottom: 5 } },
      }),
    );
    expect(calls[1]).toMatchObject({ op: 'fillRect', fillStyle: '#e0f2fe' });
    const guides = calls.filter((call) => call.op === 'strokeRect');
    expect(guides.map((call) => [call.strokeStyle, call.args])).toEqual([
      ['#a855f7', [100, 0, 700, 800]],
      ['#f59e0b', [100, 295, 320, 310]],
    ]);
    expect(guides[0].dash).toEqual([5, 3]);
  });

  it('renders 1.5 times the displayed slot, turned slots upright', () => {
    expect(slotRenderBox(slot(0, 0, 400, 200, 0), 2)).toEqual({ maxWidth: 1200, maxHeight: 600 });
    expect(slotRenderBox(slot(0, 0, 400, 200, 90), 2)).toEqual({ maxWidth: 600, maxHeight: 1200 });
  });
});
