import { useEffect, useState } from 'react';
import { DocumentHandle, proxies, type ProxyHandle } from '../../bridge';
import { pdfService, type PDFDocument } from '../pdfService';
import type { PdfData } from './safePdfData';

export interface PdfProxyState {
  proxy: ProxyHandle | null;
  loading: boolean;
  error: Error | null;
}

const EMPTY: PdfProxyState = { proxy: null, loading: false, error: null };

function openProxy(input: PDFDocument | PdfData): Promise<ProxyHandle> {
  return input instanceof DocumentHandle ? pdfService.getPDFDocumentProxy(input) : proxies.open(input);
}

/**
 * Opens and owns the PDF proxy a screen renders from: from a parsed document, or from a clone
 * taken from the screen's data holder (pass the same object until the data changes). The proxy
 * it published is destroyed when a new input replaces it and when the screen goes; a proxy that
 * arrives for an input already replaced is destroyed unseen.
 */
export function usePdfProxy(input: PDFDocument | PdfData | null | undefined): PdfProxyState {
  const [state, setState] = useState<PdfProxyState>(EMPTY);

  useEffect(() => {
    if (input === null || input === undefined) {
      setState(EMPTY);
      return;
    }
    let current = true;
    setState({ proxy: null, loading: true, error: null });
    openProxy(input).then(
      (proxy) => {
        if (current) setState({ proxy, loading: false, error: null });
        else void proxy.release().catch(() => undefined);
      },
      (error: unknown) => {
        if (!current) return;
        const message = error instanceof Error && error.message ? error.message : 'Failed to load PDF Proxy';
        setState({ proxy: null, loading: false, error: new Error(message) });
      },
    );
    return () => {
      current = false;
    };
  }, [input]);

  useEffect(() => {
    const published = state.proxy;
    if (!published) return;
    return () => void published.release().catch(() => undefined);
  }, [state.proxy]);

  return state;
}
