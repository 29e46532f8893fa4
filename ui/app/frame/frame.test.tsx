import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { MemoryRouter, useLocation, useNavigate, type NavigateFunction } from 'react-router-dom';
import { DocumentHandle } from '../../bridge';
import { AppProvider, useAppContext, useResetToolStoresOnFileChange, useSplitPointStore, type AppState } from '../state';
import type { AppAction, OpenedFile } from '../state';
import { FaqSection } from '../home/FaqSection';
import { startApp } from './startApp';
import { usePageMetadata } from './usePageMetadata';
import { useToolSwitch } from './useToolSwitch';

afterEach(cleanup);

describe('page metadata', () => {
  let navigate!: NavigateFunction;
  let dispatch!: (action: AppAction) => void;
  function Probe() {
    usePageMetadata();
    navigate = useNavigate();
    dispatch = useAppContext().dispatch;
    return null;
  }
  const renderAt = (path: string) =>
    render(
      <AppProvider>
        <MemoryRouter initialEntries={[path]}>
          <Probe />
        </MemoryRouter>
      </AppProvider>,
    );

  it('follows every change of location, falling back to the home entry', () => {
    renderAt('/crop');
    const description = () => document.head.querySelector<HTMLMetaElement>('meta[name="description"]')?.content;
    const keywords = () => document.head.querySelector<HTMLMetaElement>('meta[name="keywords"]')?.content;

    expect(document.title).toBe('Crop PDF Borders - Remove Margins Without Upload | Vellora');
    expect(keywords()).toContain('crop pdf');

    const cases: Array<[string, string]> = [
      ['/compare', 'Compare PDF Content - Find Text Differences | Vellora'],
      ['/downloads', 'Download Desktop App - Offline PDF Tools | Vellora'],
      ['/no-such-page', 'Vellora - Edit PDFs Without Uploading | Private & GDPR Compliant'],
      ['/save-toner', 'Save Printer Toner - Reduce PDF Ink Usage | Vellora'],
    ];
    for (const [path, title] of cases) {
      act(() => void navigate(path));
      expect(document.title, path).toBe(title);
    }
    act(() => void navigate('/'));
    expect(description()).toContain('never uploads your documents');
  });

  it("names the open file while there is one, and the route's title again once it is closed", () => {
    renderAt('/crop');
    const file: OpenedFile = { fileId: 'f1', name: 'report.pdf', size: 10, lastModified: 1, type: 'application/pdf' };
    act(() => {
      dispatch({ type: 'SET_PDF_FILE', payload: file });
      dispatch({ type: 'SET_PDF_DOCUMENT', payload: { document: new DocumentHandle('d1', 2), totalPages: 2 } });
    });
    expect(document.title).toBe('report.pdf - Vellora');
    act(() => void navigate('/sign'));
    expect(document.title).toBe('report.pdf - Vellora');
    act(() => dispatch({ type: 'SET_PDF_FILE', payload: null }));
    expect(document.title).toBe('Sign PDF - Add Signature to PDF Securely | Vellora');
  });
});

describe('switching tools from the header', () => {
  const file: OpenedFile = { fileId: 'f1', name: 'a.pdf', size: 10, lastModified: 1, type: 'application/pdf' };
  const document3 = new DocumentHandle('d1', 3);
  const chain = { tools: [{ toolId: 'crop', requiresFlattening: false, timestamp: 5 }], originalFilename: 'a.pdf' };

  let state!: AppState;
  let dispatch!: (action: AppAction) => void;
  let switchTool!: (toolId: string) => void;
  let pathname = '';

  function Probe() {
    useResetToolStoresOnFileChange();
    ({ state, dispatch } = useAppContext());
    switchTool = useToolSwitch();
    pathname = useLocation().pathname;
    return null;
  }

  function mount() {
    render(
      <AppProvider>
        <MemoryRouter initialEntries={['/crop']}>
          <Probe />
        </MemoryRouter>
      </AppProvider>,
    );
  }

  it('keeps the open document, its chain and the tool settings', () => {
    mount();
    act(() => {
      dispatch({ type: 'SET_PDF_FILE', payload: file });
      dispatch({ type: 'SET_PDF_DOCUMENT', payload: { document: document3, totalPages: 3 } });
      dispatch({ type: 'SET_WORKFLOW_METADATA', payload: chain });
      dispatch({ type: 'SET_CURRENT_PAGE', payload: 2 });
    });
    act(() => useSplitPointStore.setState({ splitPoints: [2] }));

    act(() => switchTool('add-page-numbers'));

    expect(pathname).toBe('/add-page-numbers');
    expect(state.pdfFile).toBe(file);
    expect(state.pdfDocument).toBe(document3);
    expect(state.totalPages).toBe(3);
    expect(state.workflowMetadata).toEqual(chain);
    expect(state.currentPage).toBe(1);
    expect(useSplitPointStore.getState().splitPoints).toEqual([2]);
  });

  it('only navigates when no document is open', () => {
    mount();
    act(() => dispatch({ type: 'SET_WORKFLOW_METADATA', payload: chain }));
    const before = state;
    act(() => switchTool('deskew'));
    expect(pathname).toBe('/straighten');
    expect(state).toBe(before);
  });

  it('ignores an unknown tool', () => {
    mount();
    act(() => switchTool('page-numbers'));
    expect(pathname).toBe('/crop');
  });
});

describe('start-up', () => {
  it('shows the failure panel with the message under Technical Details when initialisation fails', async () => {
    const container = document.createElement('div');
    document.body.append(container);
    await act(() =>
      startApp(container, () => Promise.reject(new Error('WindowStateService initialization failed')), <p>APP-CONTENT</p>),
    );
    await waitFor(() => expect(container.textContent).toContain('Failed to Initialize Application'));
    expect(container.textContent).not.toContain('APP-CONTENT');
    const details = container.querySelector('details')!;
    expect(details.open).toBe(false);
    expect(details.querySelector('summary')?.textContent).toBe('Technical Details');
    expect(details.textContent).toContain('WindowStateService initialization failed');
    container.remove();
  });

  it('mounts the application after initialisation', async () => {
    const container = document.createElement('div');
    const order: string[] = [];
    await act(() =>
      startApp(
        container,
        async () => void order.push('initialised'),
        <p ref={() => void order.push('mounted')}>app</p>,
      ),
    );
    await waitFor(() => expect(container.textContent).toBe('app'));
    expect(order).toEqual(['initialised', 'mounted']);
  });
});

describe('frequently asked questions', () => {
  it('keeps one answer open at a time and closes it on a second click', () => {
    render(<FaqSection />);
    const questions = screen.getAllByRole('button');
    expect(questions).toHaveLength(10);
    const expanded = () => questions.filter((q) => q.getAttribute('aria-expanded') === 'true').length;

    fireEvent.click(questions[0]);
    fireEvent.click(questions[3]);
    expect(expanded()).toBe(1);
    expect(questions[3].getAttribute('aria-expanded')).toBe('true');
    fireEvent.click(questions[3]);
    expect(expanded()).toBe(0);
  });
});
