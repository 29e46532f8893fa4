import type { ComponentType, ReactNode } from 'react';
import type { ProxyHandle } from '../../bridge';
import type { PDFDocument } from '../pdfService';
import type { PageSize } from './pageItems';
import type { ViewMode } from './zoom';

/** Shown at the top of the right panel. */
export interface ToolInfo {
  Icon: ComponentType<{ className?: string }>;
  title: string;
  description: string;
}

/** Where a position's page comes from, for screens built from several documents. */
export interface ResolvedPage {
  document: PDFDocument;
  pageNumber: number;
}

/** What a tool hands the viewer. */
export interface PDFViewerProps {
  /** The document shown, if any. */
  inputDocument?: PDFDocument | null;
  /** An open rasteriser document of the same document, if any. */
  pdfProxy?: ProxyHandle | null;
  /** The view of one position (1-based); `isVisible` is set for every position the list builds. */
  renderPage: (position: number, isVisible: boolean, scale: number) => ReactNode;
  pageCount: number;
  /** One entry per position; only `width` and `height` (points) are used. */
  pageDimensions: readonly (PageSize | undefined)[];
  initialPage?: number;
  /** Made current and scrolled to whenever it is set or changes; the tool is not told. */
  forcedPage?: number;
  /** 1-based page shown at each position. */
  pageOrder?: readonly number[];
  onPageChange?: (page: number) => void;
  toolControlsLeft?: ReactNode;
  toolControlsRight?: ReactNode;
  /** Shown only when there are no `toolControlsRight`. */
  headerActions?: ReactNode;
  /** The tool's settings panel; without it there is no right panel. */
  rightPanelContent?: ReactNode;
  initialRightSidebarOpen?: boolean;
  toolInfo?: ToolInfo;
  enableLeftSidebar?: boolean;
  initialSidebarOpen?: boolean;
  allowSplitView?: boolean;
  viewMode?: ViewMode;
  onViewModeChange?: (mode: ViewMode) => void;
  resolveDocument?: (position: number) => ResolvedPage | undefined;
}

export const VIEWER_DEFAULTS = {
  initialPage: 1,
  initialRightSidebarOpen: true,
  enableLeftSidebar: true,
  initialSidebarOpen: false,
  allowSplitView: false,
  viewMode: 'single',
} as const satisfies Partial<PDFViewerProps>;

/** Width of the thumbnail strip when open, CSS pixels. */
export const THUMBNAIL_STRIP_WIDTH = 192;
/** Width of the right panel when open, CSS pixels. */
export const RIGHT_PANEL_WIDTH = 320;
