import { describe, expect, it } from 'vitest';
import { layoutTextLines, paintAreaContent } from './paintAreaContent';
import { makeArea } from './testAreas';

const RECT = { x: 10, y: 20, width: 200, height: 100 };

/** A context that records the lines written, with font metrics of a font whose ascent is 3/4 of its em. */
function recordingContext() {
  const written: { text: string; x: number; y: number }[] = [];
  const context = {
    fillStyle: '',
    font: '',
    textAlign: '',
    textBaseline: '',
    measureText: () => ({ fontBoundingBoxAscent: 30, fontBoundingBoxDescent: 10 }),
    fillText: (text: string, x: number, y: number) => written.push({ text, x, y }),
  };
  return { context: context as unknown as CanvasRenderingContext2D, written };
}

describe('layoutTextLines', () => {
  it('splits at line feeds and centres the block of 1.2-em lines in the box', () => {
    expect(layoutTextLines('one\ntwo', 10, RECT)).toEqual([
      { text: 'one', centreX: 110, top: 20 + (100 - 24) / 2 },
      { text: 'two', centreX: 110, top: 20 + (100 - 24) / 2 + 12 },
    ]);
  });

  it('lets a block taller than the box start above it rather than squeeze it', () => {
    const lines = layoutTextLines('a\nb\nc', 40, RECT);
    expect(lines[0].top).toBeCloseTo(20 + (100 - 3 * 48) / 2);
    expect(lines).toHaveLength(3);
  });
});

describe('paintAreaContent', () => {
  it('writes each line of a text box on its own baseline at the display scale', () => {
    const { context, written } = recordingContext();
    paintAreaContent(context, makeArea({ method: 'add-text', text: 'Name\nDate', fontSize: 20 }), RECT, 0.5);
    expect(context.font).toBe('10px sans-serif');
    const firstTop = 20 + (100 - 24) / 2;
    expect(written).toEqual([
      { text: 'Name', x: 110, y: firstTop + 7.5 },
      { text: 'Date', x: 110, y: firstTop + 12 + 7.5 },
    ]);
  });

  it('paints nothing for other methods or an empty text', () => {
    const { context, written } = recordingContext();
    paintAreaContent(context, makeArea({ method: 'blur', text: 'x' }), RECT, 1);
    paintAreaContent(context, makeArea({ method: 'add-text', text: '' }), RECT, 1);
    expect(written).toEqual([]);
  });
});
