import { createStore } from '../../app/state';

/** Page index (0-based) to degrees; positive turns the content clockwise as seen. */
export type AngleMap = Readonly<Record<number, number>>;

export interface DeskewState {
  /** The correction of each page; a page without an entry has 0. */
  angles: AngleMap;
  /** The negative of the angle last detected for a page; only detected pages have an entry. */
  detectedAxes: AngleMap;
  isDetecting: boolean;
  /** "Auto-Detect All Pages", 0 to 100. */
  detectionProgress: number;
  showGrid: boolean;
  showDetectionAxis: boolean;
}

interface DeskewActions {
  setAngle: (pageIndex: number, angle: number) => void;
  /** Stores a detection: the angle and its negative as the detected axis. */
  setDetected: (pageIndex: number, angle: number) => void;
  setDetecting: (isDetecting: boolean, detectionProgress?: number) => void;
  setDetectionProgress: (detectionProgress: number) => void;
  toggleGrid: () => void;
  toggleDetectionAxis: () => void;
  /** Forgets every angle and detection: a new document, "Upload New", or the screen closing. */
  reset: () => void;
}

const INITIAL: DeskewState = {
  angles: {},
  detectedAxes: {},
  isDetecting: false,
  detectionProgress: 0,
  showGrid: true,
  showDetectionAxis: true,
};

export const useDeskewStore = createStore<DeskewState & DeskewActions>((set) => ({
  ...INITIAL,
  setAngle: (pageIndex, angle) => set((state) => ({ angles: { ...state.angles, [pageIndex]: angle } })),
  setDetected: (pageIndex, angle) =>
    set((state) => ({
      angles: { ...state.angles, [pageIndex]: angle },
      detectedAxes: { ...state.detectedAxes, [pageIndex]: -angle },
    })),
  setDetecting: (isDetecting, detectionProgress) =>
    set((state) => ({ isDetecting, detectionProgress: detectionProgress ?? state.detectionProgress })),
  setDetectionProgress: (detectionProgress) => set({ detectionProgress }),
  toggleGrid: () => set((state) => ({ showGrid: !state.showGrid })),
  toggleDetectionAxis: () => set((state) => ({ showDetectionAxis: !state.showDetectionAxis })),
  reset: () => set({ angles: {}, detectedAxes: {}, isDetecting: false, detectionProgress: 0 }),
}));
