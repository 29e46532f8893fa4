import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MemoryRouter } from 'react-router-dom';
import type { ProxyHandle } from '../../bridge';
import { LayoutModeProvider, useLayoutMode } from '../../app/frame/LayoutModeContext';
import { AppProvider } from '../../app/state';
import { stubLayout } from './layoutStubs.testing';
import { PDFViewer } from './PDFViewer';
import type { PDFViewerProps } from './viewerConfig';

const LETTER = { width: 612, height: 792 };
// Page area 1000 x 800: "auto" gives scale 1, so every item is 792 + 40 px tall.
const ITEM = 832;

let flags: { isFullscreen: boolean; isFullHeight: boolean } | undefined;
function FlagProbe() {
  const { isFullscreen, isFullHeight } = useLayoutMode();
  flags = { isFullscreen, isFullHeight };
  return null;
}

function renderViewer(props: Partial<PDFViewerProps> = {}) {
  const base: PDFViewerProps = {
    pageCount: 300,
    pageDimensions: Array.from({ length: 300 }, () => LETTER),
    renderPage: (position, isVisible, scale) => (
      <div data-testid="page-view">
        {position} {String(isVisible)} {scale}
      </div>
    ),
  };
  const tree = (extra: Partial<PDFViewerProps>) => (
    <MemoryRouter initialEntries={['/crop']}>
      <AppProvider>
        <LayoutModeProvider>
          <FlagProbe />
          <PDFViewer {...base} {...props} {...extra} />
        </LayoutModeProvider>
      </AppProvider>
    </MemoryRouter>
  );
  const utils = render(tree({}));
  const list = screen.getByLabelText('Pages');
  return {
    ...utils,
    list,
    update: (extra: Partial<PDFViewerProps>) => utils.rerender(tree(extra)),
    pageBox: () => screen.getByLabelText<HTMLInputElement>('Page number'),
    zoomBox: () => screen.getByLabelText<HTMLInputElement>('Zoom level'),
    zoomList: () => screen.getByLabelText<HTMLSelectElement>('Zoom:'),
  };
}

beforeEach(() => {
  stubLayout(1000, 800);
  vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => setTimeout(() => callback(0), 0));
  vi.stubGlobal('cancelAnimationFrame', (handle: number) => clearTimeout(handle));
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('PDFViewer zoom controls', () => {
  it.each([
    { name: 'zoom in switches to manual', act: 'in', text: '110%', mode: 'manual' },
    { name: 'zoom out switches to manual', act: 'out', text: '90%', mode: 'manual' },
    { name: 'text that is no number restores the box', act: 'type abc', text: '100%', mode: 'auto' },
    { name: 'a value above 500 is clamped', act: 'type 1000', text: '500%', mode: 'manual' },
    { name: 'a value below 10 is clamped', act: 'type 5%', text: '10%', mode: 'manual' },
    { name: 'a mode from the list', act: 'mode 200%', text: '200%', mode: '200%' },
    { name: '"Page Fit" from the first page and the page area', act: 'mode fit', text: `${Math.round(95 * Math.min(936 / 612, 760 / 792))}%`, mode: 'fit' },
  ])('$name', ({ act: action, text, mode }) => {
    const viewer = renderViewer();
    expect(viewer.zoomBox().value).toBe('100%');
    if (action === 'in') fireEvent.click(screen.getByRole('button', { name: 'Zoom In' }));
    if (action === 'out') fireEvent.click(screen.getByRole('button', { name: 'Zoom Out' }));
    if (action.startsWith('type ')) {
      fireEvent.change(viewer.zoomBox(), { target: { value: action.slice(5) } });
      fireEvent.keyDown(viewer.zoomBox(), { key: 'Enter' });
    }
    if (action.startsWith('mode ')) fireEvent.change(viewer.zoomList(), { target: { value: action.slice(5) } });
    expect(viewer.zoomBox().value).toBe(text);
    expect(viewer.zoomList().value).toBe(mode);
    const labels = [...viewer.zoomList().options].map((option) => option.text);
    expect(labels.includes('User defined')).toBe(mode === 'manual');
    // Every built page is drawn at the scale the box shows.
    const scale = Number(text.replace('%', '')) / 100;
    for (const view of screen.getAllByTestId('page-view')) expect(view.textContent).toMatch(new RegExp(` true ${scale}`));
  });

  it('keeps the current page at the top when zooming from the toolbar', () => {
    const viewer = renderViewer({ initialPage: 5 });
    expect(viewer.list.scrollTop).toBe(4 * ITEM);
    fireEvent.click(screen.getByRole('button', { name: 'Zoom In' }));
    expect(viewer.list.scrollTop).toBeCloseTo(4 * (792 * 1.1 + 40));
  });
});

describe('PDFViewer page navigation', () => {
  it.each([
    { typed: '7', page: 7 },
    { typed: '0', page: 1 },
    { typed: '301', page: 1 },
    { typed: '2.5', page: 1 },
    { typed: 'x', page: 1 },
  ])('typing "$typed" in the page box makes page $page current', ({ typed, page }) => {
    const onPageChange = vi.fn();
    const viewer = renderViewer({ onPageChange });
    fireEvent.change(viewer.pageBox(), { target: { value: typed } });
    expect(viewer.list.scrollTop).toBe((page - 1) * ITEM);
    expect(onPageChange.mock.calls).toEqual(page === 1 ? [] : [[page]]);
    fireEvent.blur(viewer.pageBox());
    expect(viewer.pageBox().value).toBe(String(page));
  });

  it('steps with "Previous" and "Next", disabled at either end, and tells the tool', () => {
    const onPageChange = vi.fn();
    const viewer = renderViewer({ pageCount: 2, pageDimensions: [LETTER, LETTER], onPageChange });
    const previous = screen.getByRole('button', { name: 'Previous' });
    const next = screen.getByRole('button', { name: 'Next' });
    expect(previous).toHaveProperty('disabled', true);
    fireEvent.click(next);
    expect(viewer.pageBox().value).toBe('2');
    expect(viewer.list.scrollTop).toBe(ITEM);
    expect(next).toHaveProperty('disabled', true);
    fireEvent.click(previous);
    expect(onPageChange.mock.calls).toEqual([[2], [1]]);
  });

  it('follows scrolling: the page under the middle of the area becomes current', () => {
    const onPageChange = vi.fn();
    const viewer = renderViewer({ onPageChange });
    const scrollTo = (top: number) => {
      viewer.list.scrollTop = top;
      fireEvent.scroll(viewer.list);
    };
    scrollTo(ITEM - 400 - 1);
    expect(viewer.pageBox().value).toBe('1');
    scrollTo(ITEM - 400 + 1);
    expect(viewer.pageBox().value).toBe('2');
    scrollTo(10 * ITEM);
    expect(viewer.pageBox().value).toBe('11');
    expect(onPageChange.mock.calls).toEqual([[2], [11]]);
  });

  it('goes to a forced page without telling the tool, and to the last page for good', () => {
    const onPageChange = vi.fn();
    const viewer = renderViewer({ onPageChange });
    viewer.update({ forcedPage: 300 });
    expect(viewer.pageBox().value).toBe('300');
    // The browser stops short of the last page's top; that scroll is the viewer's own.
    viewer.list.scrollTop = 300 * ITEM - 800;
    fireEvent.scroll(viewer.list);
    expect(viewer.pageBox().value).toBe('300');
    expect(onPageChange).not.toHaveBeenCalled();
  });

  it('builds only a handful of the 300 pages', () => {
    const viewer = renderViewer();
    viewer.list.scrollTop = 150 * ITEM;
    fireEvent.scroll(viewer.list);
    const built = screen.getAllByTestId('page-view').map((view) => Number(view.textContent?.split(' ')[0]));
    expect(built).toEqual([147, 148, 149, 150, 151, 152, 153, 154]);
    expect(viewer.list.dataset.totalHeight).toBe(String(300 * ITEM));
  });
});

describe('PDFViewer panels', () => {
  it('offers "Toggle Controls" only with a right panel, and it hides and shows the panel', () => {
    renderViewer();
    expect(screen.queryByRole('button', { name: 'Toggle Controls' })).toBeNull();
    cleanup();
    renderViewer({
      rightPanelContent: <p>Settings here</p>,
      toolInfo: { Icon: () => <svg />, title: 'Crop', description: 'Remove margins' },
    });
    const toggle = screen.getByRole('button', { name: 'Toggle Controls' });
    expect(screen.getByRole('heading', { name: 'Crop' })).toBeTruthy();
    fireEvent.click(toggle);
    expect(screen.queryByText('Settings here')).toBeNull();
    fireEvent.click(toggle);
    expect(screen.getByText('Settings here')).toBeTruthy();
  });

  it.each([
    { allowSplitView: true, viewMode: 'split' as const, handler: true, offered: true },
    { allowSplitView: false, viewMode: 'split' as const, handler: true, offered: false },
    { allowSplitView: true, viewMode: undefined, handler: true, offered: false },
    { allowSplitView: true, viewMode: 'single' as const, handler: false, offered: false },
  ])('offers "Show:" when split view $allowSplitView, mode $viewMode, handler $handler', ({ allowSplitView, viewMode, handler, offered }) => {
    const onViewModeChange = vi.fn();
    renderViewer({ allowSplitView, viewMode, onViewModeChange: handler ? onViewModeChange : undefined });
    const list = screen.queryByLabelText<HTMLSelectElement>('Show:');
    expect(list !== null).toBe(offered);
    if (list) {
      fireEvent.change(list, { target: { value: 'single' } });
      expect(onViewModeChange).toHaveBeenCalledWith('single');
    }
  });

  it('sets both frame flags while open and clears them when closed', () => {
    const { unmount } = renderViewer();
    expect(flags).toEqual({ isFullscreen: true, isFullHeight: true });
    unmount();
    // The probe lives inside the viewer's tree, so read the flags through a fresh render.
    render(
      <LayoutModeProvider>
        <FlagProbe />
      </LayoutModeProvider>,
    );
    expect(flags).toEqual({ isFullscreen: false, isFullHeight: false });
  });
});

describe('PDFViewer thumbnails', () => {
  beforeEach(() => {
    vi.stubGlobal('URL', Object.assign(URL, { createObjectURL: () => 'blob:thumb', revokeObjectURL: () => undefined }));
  });

  it('shows pages in the tool\'s order, labelled by position, and goes there when clicked', async () => {
    const render3 = vi.fn(async (_page: number, _size: { width: number }) => ({ width: 192, height: 248, blob: new Blob() }));
    const proxy = { proxyId: 'proxy-1', pageCount: 3, render: render3 } as unknown as ProxyHandle;
    const onPageChange = vi.fn();
    renderViewer({
      pdfProxy: proxy,
      pageCount: 3,
      pageDimensions: [LETTER, LETTER, LETTER],
      pageOrder: [3, 1, 2],
      initialSidebarOpen: true,
      onPageChange,
    });
    const strip = screen.getByRole('complementary', { name: 'Thumbnails' });
    await waitFor(() => expect(within(strip).getAllByRole('img')).toHaveLength(3));
    expect(within(strip).getAllByRole('img').map((image) => image.getAttribute('alt'))).toEqual(['Page 3', 'Page 1', 'Page 2']);
    expect(within(strip).getAllByTestId('thumbnail').map((thumb) => thumb.textContent)).toEqual(['1', '2', '3']);
    expect(render3.mock.calls.map(([page, size]) => [page, size])).toEqual([
      [3, { width: 192 }],
      [1, { width: 192 }],
      [2, { width: 192 }],
    ]);
    fireEvent.click(within(strip).getAllByTestId('thumbnail')[2]);
    expect(onPageChange).toHaveBeenCalledWith(3);
    // Closing and opening the strip renders nothing again.
    fireEvent.click(screen.getByRole('button', { name: 'Toggle Sidebar' }));
    fireEvent.click(screen.getByRole('button', { name: 'Toggle Sidebar' }));
    await act(async () => undefined);
    expect(render3).toHaveBeenCalledTimes(3);
  });

  it('builds no thumbnail before the strip first opens, and keeps them once it has', async () => {
    const render = vi.fn(async () => ({ width: 192, height: 248, blob: new Blob() }));
    const proxy = { proxyId: 'proxy-1', pageCount: 300, render } as unknown as ProxyHandle;
    renderViewer({ pdfProxy: proxy });
    const toggle = screen.getByRole('button', { name: 'Toggle Sidebar' });
    const thumbnails = () => screen.queryAllByTestId('thumbnail');
    expect(thumbnails()).toHaveLength(0);
    fireEvent.click(toggle);
    expect(thumbnails()).toHaveLength(300);
    fireEvent.click(toggle);
    expect(thumbnails()).toHaveLength(300);
  });

  it('cancels a thumbnail render that is no longer wanted', async () => {
    const signals: AbortSignal[] = [];
    const render = vi.fn((_page: number, _size: unknown, signal: AbortSignal) => {
      signals.push(signal);
      return new Promise<never>(() => undefined);
    });
    const proxy = { proxyId: 'proxy-1', pageCount: 1, render } as unknown as ProxyHandle;
    const { unmount } = renderViewer({ pdfProxy: proxy, pageCount: 1, pageDimensions: [LETTER], initialSidebarOpen: true });
    await waitFor(() => expect(signals).toHaveLength(1));
    expect(signals[0].aborted).toBe(false);
    unmount();
    expect(signals[0].aborted).toBe(true);
  });

  it('leaves a thumbnail blank when its render fails', async () => {
    const proxy = { proxyId: 'proxy-1', pageCount: 1, render: vi.fn(async () => Promise.reject(new Error('broken'))) };
    renderViewer({ pdfProxy: proxy as unknown as ProxyHandle, pageCount: 1, pageDimensions: [LETTER], initialSidebarOpen: true });
    const thumb = screen.getByTestId('thumbnail');
    await waitFor(() => expect(within(thumb).queryByText('Loading...')).toBeNull());
    expect(thumb.textContent).toBe('1');
  });

  it('says so when there is neither a document nor a rasteriser document', () => {
    renderViewer({ initialSidebarOpen: true });
    expect(screen.getByText('Thumbnails not available in this mode.')).toBeTruthy();
  });

  it('has no strip and no toggle when the strip is disabled', () => {
    renderViewer({ enableLeftSidebar: false, initialSidebarOpen: true });
    expect(screen.queryByRole('button', { name: 'Toggle Sidebar' })).toBeNull();
    expect(screen.queryByText('Thumbnails not available in this mode.')).toBeNull();
  });
});
