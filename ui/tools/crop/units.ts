import type { DisplayUnit } from '../../app/state';

interface UnitFormat {
  /** Units per point. */
  factor: number;
  label: string;
  decimals: number;
}

const UNIT_FORMATS: Record<DisplayUnit, UnitFormat> = {
  points: { factor: 1, label: 'pt', decimals: 0 },
  inches: { factor: 1 / 72, label: 'in', decimals: 2 },
  mm: { factor: 25.4 / 72, label: 'mm', decimals: 1 },
};

export const DISPLAY_UNIT_OPTIONS: { value: DisplayUnit; label: string }[] = [
  { value: 'points', label: 'Points' },
  { value: 'inches', label: 'Inches' },
  { value: 'mm', label: 'Millimeters' },
];

/** A length in points as the margin labels show it, e.g. "20pt", "0.28in", "7.1mm". */
export function formatLength(points: number, unit: DisplayUnit): string {
  const { factor, label, decimals } = UNIT_FORMATS[unit];
  return `${(points * factor).toFixed(decimals)}${label}`;
}
