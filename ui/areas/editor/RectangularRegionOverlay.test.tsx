import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Region } from '../geometry/effectArea';
import { createRecordingContext, type RecordingContext } from './recordingContext.testing';
import { RectangularRegionOverlay, type RectangularRegionOverlayProps } from './RectangularRegionOverlay';

type Props = RectangularRegionOverlayProps<Region>;

let painter: RecordingContext;

beforeEach(() => {
  painter = createRecordingContext();
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(
    (() => painter.context) as unknown as HTMLCanvasElement['getContext'],
  );
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

interface HarnessOptions extends Partial<Props> {
  readonly initial?: Region[];
  readonly initialSelected?: string | null;
}

/** An owner that keeps the regions and the selection, as the tool stores do. */
function setup({ initial = [], initialSelected = null, ...props }: HarnessOptions = {}) {
  const owner = {
    regions: initial,
    selected: initialSelected,
    onRegionSelect: vi.fn(),
    onAddRegion: vi.fn(),
    onUpdateRegion: vi.fn(),
    onRemoveRegion: vi.fn(),
    createRegion: vi.fn((x: number, y: number, width: number, height: number) => ({ id: 'new', page: 1, x, y, width, height })),
  };

  function Harness() {
    const [regions, setRegions] = useState(initial);
    const [selected, setSelected] = useState(initialSelected);
    owner.regions = regions;
    owner.selected = selected;
    return (
      <RectangularRegionOverlay
        page={2}
        scale={2}
        dimensions={{ width: 600, height: 800, rotation: 0 }}
        regions={regions}
        selectedRegionId={selected}
        createRegion={owner.createRegion}
        onRegionSelect={(id) => {
          owner.onRegionSelect(id);
          setSelected(id);
        }}
        onAddRegion={(record) => {
          owner.onAddRegion(record);
          setRegions((list) => [...list, record]);
        }}
        onUpdateRegion={(record) => {
          owner.onUpdateRegion(record);
          setRegions((list) => list.map((r) => (r.id === record.id ? record : r)));
        }}
        onRemoveRegion={(id) => {
          owner.onRemoveRegion(id);
          setRegions((list) => list.filter((r) => r.id !== id));
        }}
        {...props}
      />
    );
  }

  render(<Harness />);
  const overlay = screen.getByTestId('region-overlay');
  const pointer = (type: 'pointerDown' | 'pointerMove' | 'pointerUp' | 'pointerLeave', x: number, y: number) =>
    act(() => {
      fireEvent[type](overlay, { clientX: x, clientY: y, isPrimary: true, button: 0, pointerType: 'mouse' });
    });
  const drag = (points: [number, number][], end: 'pointerUp' | 'pointerLeave' = 'pointerUp') => {
    const [first, ...rest] = points;
    pointer('pointerDown', ...first);
    for (const point of rest) pointer('pointerMove', ...point);
    pointer(end, ...points[points.length - 1]);
  };
  return { owner, overlay, pointer, drag };
}

// On page 2 (index 1) of 600 x 800 points at scale 2: x 100..300, y 500..600 points is
// display x 200..600, y 400..600.
const boxA: Region = { id: 'a', page: 1, x: 100, y: 500, width: 200, height: 100 };
// Overlaps the lower right of A: display x 400..800, y 500..700.
const boxB: Region = { id: 'b', page: 1, x: 200, y: 450, width: 200, height: 100 };

describe('drawing', () => {
  it.each([
    { name: 'down and to the right', from: [100, 200], to: [300, 500] },
    { name: 'up and to the left', from: [300, 500], to: [100, 200] },
  ] as { name: string; from: [number, number]; to: [number, number] }[])('a drag $name makes a region in points', ({ from, to }) => {
    const { owner, drag } = setup();
    drag([from, [200, 300], to]);
    // left 100, top 200, 200 x 300 display pixels: x 50, width 100, height 150, y 800 - 100 - 150.
    expect(owner.createRegion).toHaveBeenCalledWith(50, 550, 100, 150);
    expect(owner.onAddRegion).toHaveBeenCalledWith({ id: 'new', page: 1, x: 50, y: 550, width: 100, height: 150 });
    expect(owner.onRegionSelect.mock.calls).toEqual([[null], ['new']]);
  });

  it.each([
    { name: 'too narrow', to: [109, 300] },
    { name: 'too low', to: [300, 209] },
  ] as { name: string; to: [number, number] }[])('a drag $name (under 10 display pixels) creates nothing and selects nothing', ({ to }) => {
    const { owner, drag } = setup({ initial: [boxA], initialSelected: 'a' });
    drag([[100, 200], to]);
    expect(owner.createRegion).not.toHaveBeenCalled();
    expect(owner.onAddRegion).not.toHaveBeenCalled();
    expect(owner.selected).toBeNull();
  });

  it('counts the minimum in display pixels: exactly 10 is enough', () => {
    const { owner, drag } = setup();
    drag([[100, 200], [110, 210]]);
    expect(owner.createRegion).toHaveBeenCalledWith(50, 695, 5, 5);
  });

  it('leaving the overlay completes the drawing; later moves do nothing', () => {
    const { owner, drag, pointer } = setup();
    drag([[100, 200], [300, 500]], 'pointerLeave');
    expect(owner.onAddRegion).toHaveBeenCalledTimes(1);
    pointer('pointerMove', 400, 600);
    pointer('pointerUp', 400, 600);
    expect(owner.onAddRegion).toHaveBeenCalledTimes(1);
    expect(owner.regions).toHaveLength(1);
  });

  it('with drawing off a press on empty space reports the tapped point instead', () => {
    const onEmptyTap = vi.fn();
    const { owner, drag } = setup({ enableDrawing: false, onEmptyTap });
    drag([[100, 200], [300, 500]]);
    expect(onEmptyTap).toHaveBeenCalledWith(50, 700);
    expect(owner.createRegion).not.toHaveBeenCalled();
  });
});

describe('selecting, moving and deleting', () => {
  it('a press on an overlap selects the latest region and dragging moves it', () => {
    const { owner, drag } = setup({ initial: [boxA, boxB] });
    // Display (500, 550) lies in both; B was added last. 40 px right and 20 px down = 20, -10 points.
    drag([[500, 550], [520, 560], [540, 570]]);
    expect(owner.onRegionSelect).toHaveBeenCalledWith('b');
    expect(owner.onUpdateRegion.mock.calls.map(([r]) => [r.x, r.y])).toEqual([
      [210, 445],
      [220, 440],
    ]);
    expect(owner.regions[1]).toEqual({ ...boxB, x: 220, y: 440 });
  });

  it.each([
    { name: 'left and bottom', to: [0, 1600], rect: { x: 0, y: 0 } },
    { name: 'right and top', to: [1600, 0], rect: { x: 400, y: 700 } },
  ] as { name: string; to: [number, number]; rect: object }[])('a move stops at the $name edges', ({ to, rect }) => {
    const { owner, drag } = setup({ initial: [boxA] });
    drag([[300, 500], to]);
    expect(owner.onUpdateRegion).toHaveBeenLastCalledWith({ ...boxA, ...rect });
  });

  it('the delete button removes an unselected region and clears the selection', () => {
    const { owner, drag } = setup({ initial: [boxA, boxB], initialSelected: 'b' });
    // A's button: top-left (600 - 28, 400 + 4), 24 x 24.
    drag([[572, 404], [700, 700]]);
    expect(owner.onRemoveRegion).toHaveBeenCalledWith('a');
    expect(owner.onRegionSelect).toHaveBeenCalledWith(null);
    expect(owner.onUpdateRegion).not.toHaveBeenCalled();
    expect(owner.regions.map((r) => r.id)).toEqual(['b']);
  });

  it('resizing from a handle follows the table and never flips', () => {
    const { owner, drag } = setup({ initial: [boxA], initialSelected: 'a' });
    // The se handle at display (600, 600), hit from 12 px away; then dragged far past the left side.
    drag([[612, 612], [632, 652], [-400, 652]]);
    const [first, last] = [owner.onUpdateRegion.mock.calls[0][0], owner.onUpdateRegion.mock.lastCall![0]];
    expect(first).toEqual({ ...boxA, x: 100, y: 480, width: 210, height: 120 });
    expect(last).toEqual({ ...boxA, x: 100, y: 480, width: 10, height: 120 });
  });

  it('with the aspect ratio locked the se handle keeps the top-left corner', () => {
    const { owner, drag } = setup({ initial: [boxA], initialSelected: 'a', lockAspectRatio: true });
    drag([[600, 600], [800, 600]]);
    // Width 300, ratio 2: height 150; top stays at 600 points.
    expect(owner.onUpdateRegion).toHaveBeenLastCalledWith({ ...boxA, x: 100, y: 450, width: 300, height: 150 });
  });

  it('a region of another page is neither shown nor hit, unless it applies to every page', () => {
    const other = { ...boxA, id: 'other', page: 0 };
    const hidden = setup({ initial: [other] });
    hidden.drag([[300, 500], [320, 520]]);
    expect(hidden.owner.onUpdateRegion).not.toHaveBeenCalled();
    expect(hidden.owner.onAddRegion).toHaveBeenCalled();
    cleanup();

    const everywhere = setup({ initial: [other], applyToAllPages: true });
    everywhere.drag([[300, 500], [320, 520]]);
    expect(everywhere.owner.onUpdateRegion).toHaveBeenLastCalledWith({ ...other, x: 110, y: 490 });
  });

  it('read-only ignores every press', () => {
    const onEmptyTap = vi.fn();
    const { owner, drag } = setup({ initial: [boxA], initialSelected: 'a', isReadOnly: true, onEmptyTap });
    drag([[572, 404], [700, 700]]);
    drag([[300, 500], [400, 600]]);
    drag([[10, 10], [300, 300]]);
    expect(owner.onRemoveRegion).not.toHaveBeenCalled();
    expect(owner.onRegionSelect).not.toHaveBeenCalled();
    expect(owner.onUpdateRegion).not.toHaveBeenCalled();
    expect(owner.onAddRegion).not.toHaveBeenCalled();
    expect(onEmptyTap).not.toHaveBeenCalled();
  });

  it.each([
    { name: 'drawing', press: [10, 10], cursor: 'crosshair', selected: null },
    { name: 'moving', press: [300, 500], cursor: 'move', selected: null },
    { name: 'resizing', press: [200, 400], cursor: 'grab', selected: 'a' },
  ] as { name: string; press: [number, number]; cursor: string; selected: string | null }[])(
    'the pointer shape while $name',
    ({ press, cursor, selected }) => {
      const { overlay, pointer } = setup({ initial: [boxA], initialSelected: selected });
      expect(overlay.style.cursor).toBe('default');
      pointer('pointerDown', ...press);
      expect(overlay.style.cursor).toBe(cursor);
      pointer('pointerUp', ...press);
      expect(overlay.style.cursor).toBe('default');
    },
  );
});

describe('the keyboard', () => {
  const key = (overlay: HTMLElement, name: string, shiftKey = false) =>
    act(() => {
      fireEvent.keyDown(overlay, { key: name, shiftKey });
    });

  it.each([
    { keys: [['ArrowRight']], rect: { x: 101, y: 500 } },
    { keys: [['ArrowUp', true]], rect: { x: 100, y: 510 } },
    { keys: [['ArrowLeft', true], ['ArrowDown']], rect: { x: 90, y: 499 } },
    // Kept on the page: 10 points from the top, pushed 20 points up.
    { keys: [['ArrowUp', true], ['ArrowUp', true], ['ArrowUp', true]], rect: { x: 100, y: 700 } },
  ] as { keys: [string, boolean?][]; rect: object }[])('moves the selected region by $keys', ({ keys, rect }) => {
    const { owner, overlay } = setup({ initial: [{ ...boxA, y: keys.length === 3 ? 690 : 500 }], initialSelected: 'a' });
    for (const [name, shift] of keys) key(overlay, name, shift);
    expect(owner.regions[0]).toEqual({ ...boxA, ...rect });
  });

  it('selects the page\'s regions in turn, clears the choice and deletes the chosen one', () => {
    const { owner, overlay } = setup({ initial: [boxA, boxB, { ...boxA, id: 'elsewhere', page: 0 }] });
    expect(overlay.getAttribute('tabindex')).toBe('0');
    key(overlay, 'ArrowRight');
    expect(owner.onUpdateRegion).not.toHaveBeenCalled();
    key(overlay, 'Enter');
    key(overlay, ' ');
    key(overlay, 'Enter');
    expect(owner.onRegionSelect.mock.calls.map(([id]) => id)).toEqual(['a', 'b', 'a']);
    key(overlay, 'Escape');
    expect(owner.selected).toBeNull();
    key(overlay, 'Enter');
    key(overlay, 'Delete');
    expect(owner.regions.map((r) => r.id)).toEqual(['b', 'elsewhere']);
    expect(owner.selected).toBeNull();
  });

  it('leaves a read-only overlay out of the tab order and unmoved', () => {
    const { owner, overlay } = setup({ initial: [boxA], initialSelected: 'a', isReadOnly: true });
    expect(overlay.hasAttribute('tabindex')).toBe(false);
    key(overlay, 'ArrowRight');
    key(overlay, 'Delete');
    expect(owner.onUpdateRegion).not.toHaveBeenCalled();
    expect(owner.onRemoveRegion).not.toHaveBeenCalled();
  });
});

describe('rotated pages', () => {
  // A 600 x 800 page shown turned: 800 wide, 600 high. Drawn at display (100, 200)-(300, 500)
  // at scale 2: as seen x 50, y 350, 100 x 150 points.
  it.each([
    // Displayed top edge = page's left edge, displayed left edge = page's bottom edge.
    { rotation: 90, record: { x: 100, y: 50, width: 150, height: 100 } },
    { rotation: 270, record: { x: 350, y: 650, width: 150, height: 100 } },
  ])('at $rotation° a drawn region is reported in the unrotated page space', ({ rotation, record }) => {
    const { owner, overlay, drag } = setup({ dimensions: { width: 600, height: 800, rotation } });
    expect(overlay.style.width).toBe('1600px');
    expect(overlay.style.height).toBe('1200px');
    drag([[100, 200], [300, 500]]);
    expect(owner.createRegion).toHaveBeenCalledWith(record.x, record.y, record.width, record.height);
  });

  it.each([
    { rotation: 90, moved: { x: 100, y: 60 } },
    { rotation: 270, moved: { x: 100, y: 40 } },
  ])('at $rotation° a stored region is shown, hit and moved where it appears', ({ rotation, moved }) => {
    const stored = { id: 's', page: 1, x: 100, y: 50, width: 150, height: 100 };
    const onEmptyTap = vi.fn();
    const { owner, drag } = setup({
      initial: [stored],
      dimensions: { width: 600, height: 800, rotation },
      enableDrawing: false,
      onEmptyTap,
    });
    const seen = rotation === 90 ? { left: 100, top: 200 } : { left: 1300, top: 700 };
    // Inside the region as seen, then 20 display pixels (10 points) to the right.
    drag([[seen.left + 50, seen.top + 50], [seen.left + 70, seen.top + 50]]);
    expect(owner.onRegionSelect).toHaveBeenCalledWith('s');
    expect(owner.onUpdateRegion).toHaveBeenLastCalledWith({ ...stored, ...moved });
    expect(onEmptyTap).not.toHaveBeenCalled();
  });

  it('at 90° an empty tap is reported in the unrotated page space', () => {
    const onEmptyTap = vi.fn();
    const { drag } = setup({ dimensions: { width: 600, height: 800, rotation: 90 }, enableDrawing: false, onEmptyTap });
    // As seen (20, 600 - 10) points: 10 below the top (page x 10), 20 from the left (page y 20).
    drag([[40, 20], [40, 20]]);
    expect(onEmptyTap).toHaveBeenCalledWith(10, 20);
  });
});

describe('painting', () => {
  const fills = (op: string) => painter.lastFrame().filter((call) => call.op === op);

  it('paints regions, the delete button with its cross, and handles of the selected region', () => {
    setup({ initial: [boxA, boxB], initialSelected: 'b' });
    const frame = painter.lastFrame();
    expect(frame[0]).toMatchObject({ op: 'clearRect', args: [0, 0, 1200, 1600] });
    expect(fills('fillRect').slice(0, 2)).toMatchObject([
      { args: [200, 400, 400, 200], fillStyle: 'rgba(59, 130, 246, 0.3)' },
      { args: [572, 404, 24, 24], fillStyle: 'rgba(59, 130, 246, 0.9)' },
    ]);
    expect(fills('strokeRect')[0]).toMatchObject({ args: [200, 400, 400, 200], strokeStyle: 'rgba(59, 130, 246, 0.8)', lineWidth: 2 });
    expect(fills('moveTo').slice(0, 2).map((c) => c.args)).toEqual([
      [578, 410],
      [590, 410],
    ]);
    expect(fills('lineTo').slice(0, 2).map((c) => c.args)).toEqual([
      [590, 422],
      [578, 422],
    ]);
    expect(fills('stroke')[0]).toMatchObject({ strokeStyle: 'white', lineWidth: 2 });

    // B: selected style, then its button, then 8 white handles with a 1-pixel outline.
    const selectedFill = fills('fillRect')[2];
    expect(selectedFill).toMatchObject({ args: [400, 500, 400, 200], fillStyle: 'rgba(59, 130, 246, 0.4)' });
    expect(fills('strokeRect')[1]).toMatchObject({ strokeStyle: 'rgba(59, 130, 246, 1)', lineWidth: 3 });
    const handles = fills('fillRect').filter((c) => c.fillStyle === 'white');
    expect(handles.map((c) => c.args)).toEqual([
      [396, 496, 8, 8],
      [796, 496, 8, 8],
      [396, 696, 8, 8],
      [796, 696, 8, 8],
      [596, 496, 8, 8],
      [596, 696, 8, 8],
      [796, 596, 8, 8],
      [396, 596, 8, 8],
    ]);
    expect(fills('strokeRect').filter((c) => c.strokeStyle === '#3b82f6')).toHaveLength(8);
  });

  it('paints only corner handles with the ratio locked, and no controls when read-only', () => {
    setup({ initial: [boxA], initialSelected: 'a', lockAspectRatio: true });
    expect(fills('fillRect').filter((c) => c.fillStyle === 'white')).toHaveLength(4);
    cleanup();
    setup({ initial: [boxA], initialSelected: 'a', isReadOnly: true });
    expect(fills('fillRect').map((c) => c.args)).toEqual([[200, 400, 400, 200]]);
    expect(fills('stroke')).toEqual([]);
  });

  it('paints the rubber band dashed while drawing', () => {
    const { pointer } = setup();
    pointer('pointerDown', 300, 500);
    pointer('pointerMove', 100, 200);
    expect(fills('fillRect').at(-1)).toMatchObject({ args: [100, 200, 200, 300], fillStyle: 'rgba(59, 130, 246, 0.2)' });
    expect(fills('strokeRect').at(-1)).toMatchObject({
      args: [100, 200, 200, 300],
      strokeStyle: 'rgba(59, 130, 246, 0.8)',
      lineWidth: 2,
      lineDash: [5, 5],
    });
    pointer('pointerUp', 100, 200);
    expect(fills('strokeRect').every((c) => c.lineDash.length === 0)).toBe(true);
  });

  it('takes style overrides and paints content clipped to the region instead of the fill', () => {
    const content = vi.fn((context: CanvasRenderingContext2D) => context.fillText('hello', 0, 0));
    setup({
      initial: [boxA],
      renderRegionStyle: (_record, isSelected) => ({ strokeColor: isSelected ? 'red' : 'green', lineWidth: 0 }),
      renderRegionContent: content,
    });
    expect(content).toHaveBeenLastCalledWith(expect.anything(), boxA, { x: 200, y: 400, width: 400, height: 200 });
    const ops = painter.lastFrame().map((c) => c.op);
    expect(ops.slice(0, 7)).toEqual(['clearRect', 'save', 'beginPath', 'rect', 'clip', 'fillText', 'restore']);
    // Line width 0: no outline of the region; the delete button is still painted.
    expect(fills('strokeRect')).toEqual([]);
    expect(fills('fillRect').map((c) => c.args)).toEqual([[572, 404, 24, 24]]);
  });

  it('sizes the backing raster by the device pixel ratio and draws scaled by it', () => {
    vi.stubGlobal('devicePixelRatio', 2);
    try {
      const { overlay } = setup({ scale: 1.5 });
      expect(overlay.style.width).toBe('900px');
      expect((overlay as HTMLCanvasElement).width).toBe(1800);
      expect((overlay as HTMLCanvasElement).height).toBe(2400);
      expect(painter.calls.filter((c) => c.op === 'setTransform').at(-1)?.args).toEqual([2, 0, 0, 2, 0, 0]);
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
