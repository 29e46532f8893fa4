import { act, cleanup, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { useState, type ReactNode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppProvider, useAppContext } from '../state/AppContext';
import { ErrorAlert } from './ErrorAlert';
import { ErrorBoundary } from './ErrorBoundary';
import { LocalErrorAlert } from './LocalErrorAlert';
import { useErrorHandler } from './useErrorHandler';

afterEach(cleanup);

const withApp = ({ children }: { children: ReactNode }) => <AppProvider>{children}</AppProvider>;
const useHandlerAndState = () => ({ handler: useErrorHandler(), app: useAppContext() });

describe('useErrorHandler', () => {
  it('stores the classified local error and sets the global one only when asked', () => {
    const { result } = renderHook(useHandlerAndState, { wrapper: withApp });
    act(() => void result.current.handler.handleError(new Error('Invalid PDF structure'), 'upload'));
    expect(result.current.handler.error).toMatchObject({
      hasError: true,
      errorType: 'upload',
      message: 'Please select a valid PDF file. Only PDF files are supported.',
      details: null,
    });
    expect(result.current.app.state.error).toBeNull();

    act(() => void result.current.handler.handleError(new Error('out of memory'), 'processing', { showGlobalError: true }));
    expect(result.current.app.state.error).toBe('The PDF is too complex to process. Please try a simpler file.');

    act(() => result.current.handler.clearGlobalError());
    expect(result.current.app.state.error).toBeNull();
    act(() => result.current.handler.clearError());
    expect(result.current.handler.error).toBeNull();
  });

  it('wraps a step: a failure becomes the local error and yields nothing, a success clears it', async () => {
    const { result } = renderHook(useHandlerAndState, { wrapper: withApp });
    const failing = result.current.handler.withErrorHandling(async () => {
      throw new Error('cannot render page');
    });
    let outcome: unknown = 'not run';
    await act(async () => {
      outcome = await failing();
    });
    expect(outcome).toBeUndefined();
    expect(result.current.handler.error?.errorType).toBe('processing');

    const working = result.current.handler.withErrorHandling(async (n: number) => n * 2, 'processing');
    await act(async () => {
      outcome = await working(21);
    });
    expect(outcome).toBe(42);
    expect(result.current.handler.error).toBeNull();
  });

  it('retry clears both errors before running the step again', async () => {
    const { result } = renderHook(useHandlerAndState, { wrapper: withApp });
    act(() => void result.current.handler.handleError(new Error('file'), 'upload', { showGlobalError: true }));
    const step = vi.fn(async () => 'again');
    await act(async () => {
      await result.current.handler.retry(step);
    });
    expect(step).toHaveBeenCalledOnce();
    expect(result.current.handler.error).toBeNull();
    expect(result.current.app.state.error).toBeNull();
  });
});

describe('ErrorAlert', () => {
  it('shows title, message and collapsed details, and offers dismiss and retry', () => {
    const onDismiss = vi.fn();
    const onRetry = vi.fn();
    render(<ErrorAlert title="Upload Error" message="Bad file" details="stack here" onDismiss={onDismiss} onRetry={onRetry} />);
    expect(screen.getByRole('alert').textContent).toContain('Upload Error');
    expect(screen.getByText('Show details').closest('details')?.open).toBe(false);
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss' }));
    fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    expect(onDismiss).toHaveBeenCalledOnce();
    expect(onRetry).toHaveBeenCalledOnce();
  });

  it('leaves out what has no handler', () => {
    render(<ErrorAlert type="info" message="Note" />);
    expect(screen.queryByRole('button')).toBeNull();
    expect(screen.queryByText('Show details')).toBeNull();
  });

  it('titles a local error by its kind', () => {
    render(
      <LocalErrorAlert error={{ hasError: true, error: null, errorType: 'upload', message: 'Please select a valid PDF file. Only PDF files are supported.', details: null }} />,
    );
    expect(screen.getByRole('heading').textContent).toBe('Upload Error');
  });
});

describe('ErrorBoundary', () => {
  it('shows the card after a drawing failure and draws the screen again on "Try Again"', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    let broken = true;
    function Flaky() {
      if (broken) throw new Error('draw failed');
      return <p>screen is back</p>;
    }
    const onError = vi.fn();
    render(
      <ErrorBoundary onError={onError}>
        <Flaky />
      </ErrorBoundary>,
    );
    expect(screen.getByText('Something went wrong')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Refresh Page' })).toBeTruthy();
    expect(onError).toHaveBeenCalledWith(expect.objectContaining({ message: 'draw failed' }), expect.anything());

    broken = false;
    fireEvent.click(screen.getByRole('button', { name: 'Try Again' }));
    expect(screen.getByText('screen is back')).toBeTruthy();
  });

  it('"Try Again" first clears what broke the screen, so a screen that fails on its state draws again', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const settings = { layout: undefined as { columns: number } | undefined };
    function Panel() {
      return <p>{settings.layout!.columns} columns</p>;
    }
    render(
      <ErrorBoundary onReset={() => (settings.layout = { columns: 2 })}>
        <Panel />
      </ErrorBoundary>,
    );
    expect(screen.getByText('Something went wrong')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Try Again' }));
    expect(screen.getByText('2 columns')).toBeTruthy();
  });

  it('uses a supplied replacement card', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    function Broken(): ReactNode {
      const [value] = useState<string | null>(null);
      return value!.length;
    }
    render(
      <ErrorBoundary fallback={<p>custom card</p>}>
        <Broken />
      </ErrorBoundary>,
    );
    expect(screen.getByText('custom card')).toBeTruthy();
  });
});
