// The area record: one rectangle on a page and the effect burnt into it.

import type { Points, PointRect } from './units';

export type EffectMethod = 'blur' | 'pixelate' | 'cutout' | 'inner-outline' | 'add-text';

export const EFFECT_METHODS: readonly EffectMethod[] = ['blur', 'pixelate', 'cutout', 'inner-outline', 'add-text'];

/** The colour of a cutout's box. */
export type CutoutFill = 'white' | 'black';

export const CUTOUT_FILLS: readonly CutoutFill[] = ['white', 'black'];

/** What the editor needs of any record it edits (areas, signature placements). */
export interface Region extends PointRect {
  readonly id: string;
  /** 0-based page index. */
  readonly page: number;
}

/**
 * An area in points in the frame of the page as shown: origin at the
 * bottom-left corner of the visible box, y upwards.
 */
export interface EffectArea extends Region {
  readonly method: EffectMethod;
  /** Blur radius, or block size for "pixelate". */
  readonly radius: Points;
  readonly showBorder: boolean;
  /** "inner-outline": toner-saving strength k. */
  readonly factor: number;
  /** "inner-outline": content/background threshold. */
  readonly balance: number;
  /** "inner-outline": outlines (true) or plain ink reduction (false). */
  readonly drawOutline: boolean;
  /** "inner-outline" with outlines: threshold each colour channel on its own. */
  readonly retainColors: boolean;
  /** "add-text": lines separated by a line feed. */
  readonly text: string;
  readonly fontSize: Points;
  /** "add-text": paint the area white first. */
  readonly clearBackground: boolean;
  /** "cutout": the box's colour, white when missing. */
  readonly fill?: CutoutFill;
  /** Stands for the whole visible page; the rectangle is ignored and no border drawn. */
  readonly fullPage?: boolean;
}
