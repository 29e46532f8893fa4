import { describe, expect, it } from 'vitest';
import { toDisplayRect, visualSize } from './frame';
import { computeCropBox, marginsOfCropBox, pageRectToVisual, quarterTurn, visualRectToPage } from './rotation';

const margins = { left: 10, top: 20, right: 30, bottom: 40 };

describe('computeCropBox', () => {
  it.each([
    { rotation: 0, box: { x: 10, y: 40, width: 560, height: 740 } },
    { rotation: 90, box: { x: 20, y: 10, width: 540, height: 760 } },
    { rotation: 180, box: { x: 30, y: 20, width: 560, height: 740 } },
    { rotation: 270, box: { x: 40, y: 30, width: 540, height: 760 } },
    { rotation: -90, box: { x: 40, y: 30, width: 540, height: 760 } },
    { rotation: 45, box: { x: 10, y: 40, width: 560, height: 740 } },
  ])('at $rotation° on 600 x 800', ({ rotation, box }) => {
    expect(computeCropBox(rotation, margins, 600, 800)).toEqual(box);
    expect(marginsOfCropBox(rotation, box, 600, 800)).toEqual(margins);
  });

  it.each([
    [0, 0],
    [90, 90],
    [-270, 90],
    [540, 180],
    [271, 0],
  ])('%d° is the quarter turn %d', (rotation, turn) => {
    expect(quarterTurn(rotation)).toBe(turn);
  });
});

describe('visual frame and page space', () => {
  // An area on the displayed bottom edge, 100 wide and 50 high as seen.
  const drawn = { x: 30, y: 0, width: 100, height: 50 };

  it.each([
    { rotation: 0, box: { x: 0, y: 0 }, page: { x: 30, y: 0, width: 100, height: 50 } },
    // Displayed top edge = page's left edge; displayed left edge = page's bottom edge.
    { rotation: 90, box: { x: 0, y: 0 }, page: { x: 550, y: 30, width: 50, height: 100 } },
    { rotation: 180, box: { x: 0, y: 0 }, page: { x: 470, y: 750, width: 100, height: 50 } },
    { rotation: 270, box: { x: 0, y: 0 }, page: { x: 0, y: 670, width: 50, height: 100 } },
    { rotation: 90, box: { x: 36, y: -12 }, page: { x: 586, y: 18, width: 50, height: 100 } },
  ])('at $rotation° with the box at ($box.x, $box.y)', ({ rotation, box, page }) => {
    const pageBox = { ...box, width: 600, height: 800, rotation };
    expect(visualRectToPage(drawn, pageBox)).toEqual(page);
    expect(pageRectToVisual(page, pageBox)).toEqual(drawn);
  });

  it.each([0, 90, 180, 270, -90, 450])('round trips at %d° for a crop box not at the origin', (rotation) => {
    const pageBox = { x: 18.5, y: 36, width: 595, height: 842, rotation };
    const visual = visualSize({ width: 595, height: 842, rotation });
    const areas = [
      { x: 0, y: 0, width: 10, height: 10 },
      { x: 123.25, y: 456.5, width: 77, height: 31 },
      { x: 0, y: 0, width: visual.width, height: visual.height },
    ];
    for (const area of areas) {
      const onPage = visualRectToPage(area, pageBox);
      expect(onPage.width * onPage.height).toBeCloseTo(area.width * area.height, 9);
      // Inside the visible box.
      expect(onPage.x).toBeGreaterThanOrEqual(pageBox.x);
      expect(onPage.y).toBeGreaterThanOrEqual(pageBox.y);
      expect(onPage.x + onPage.width).toBeLessThanOrEqual(pageBox.x + pageBox.width + 1e-9);
      expect(onPage.y + onPage.height).toBeLessThanOrEqual(pageBox.y + pageBox.height + 1e-9);
      const back = pageRectToVisual(onPage, pageBox);
      for (const key of ['x', 'y', 'width', 'height'] as const) expect(back[key]).toBeCloseTo(area[key], 9);
    }
  });

  it('keeps a drawn area over the same content as the rotated page shows it', () => {
    // A mark at page point (500, 100) of a 600 x 800 page turned 90° clockwise
    // appears 100 points from the displayed left and 500 from the displayed top.
    const pageBox = { x: 0, y: 0, width: 600, height: 800, rotation: 90 };
    const mark = { x: 500, y: 100, width: 0, height: 0 };
    const visual = pageRectToVisual(mark, pageBox);
    const display = toDisplayRect(visual, visualSize(pageBox).height, 1);
    expect({ left: display.x, top: display.y }).toEqual({ left: 100, top: 500 });
  });
});
