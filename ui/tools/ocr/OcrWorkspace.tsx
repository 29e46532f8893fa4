import { DocumentMagnifyingGlassIcon } from '@heroicons/react/24/outline';
import { useEffect, useState } from 'react';
import { ProcessingConfigModal } from '../../app/processing-config';
import { fileKey } from '../../app/state';
import { ToolWorkspaceFrame, useToolWorkspace } from '../../app/workspace';
import { useDisplayedPageSizes } from '../../render/documents';
import { FALLBACK_PAGE_SIZE } from '../../render/viewer';
import { OcrPageView } from './OcrPageView';
import { OcrSettingsPanel } from './OcrSettingsPanel';
import { buildOcrConfig } from './ocrSettings';
import { makeSearchable, ocrLanguages, textPages } from './ocrService';
import { useOcrStore } from './ocrStore';

const TOOL_INFO = {
  Icon: DocumentMagnifyingGlassIcon,
  title: 'Make Searchable',
  description: 'Add a text layer to scanned pages so their words can be found.',
};

/** Make Searchable once a document is open. */
export function OcrWorkspace() {
  const workspace = useToolWorkspace({
    toolId: 'ocr',
    produce: ({ state, flatten, options, onProgress }) =>
      makeSearchable(state.pdfDocument, useOcrStore.getState().settings, flatten, options, onProgress),
    busyFlag: 'none',
  });
  const { state, dispatch, proxy, progress } = workspace;
  const { pdfFile, pdfDocument, totalPages, currentPage } = state;
  const pageSizes = useDisplayedPageSizes(pdfDocument, totalPages);
  const settings = useOcrStore((store) => store.settings);
  const [isConfigOpen, setIsConfigOpen] = useState(false);

  // The marks belong to one document.
  const key = pdfFile ? fileKey(pdfFile) : null;
  useEffect(() => {
    useOcrStore.getState().setHasText(null);
    if (!pdfDocument) return;
    const abort = new AbortController();
    textPages(pdfDocument, abort.signal)
      .then((hasText) => useOcrStore.getState().setHasText(hasText))
      .catch(() => undefined);
    return () => abort.abort();
  }, [key, pdfDocument]);

  useEffect(() => {
    const abort = new AbortController();
    ocrLanguages(abort.signal)
      .then((languages) => {
        if (languages.length > 0) useOcrStore.getState().setLanguages(languages);
      })
      .catch(() => undefined);
    return () => abort.abort();
  }, []);

  const renderPage = (pageNumber: number, _isVisible: boolean, scale: number) =>
    pdfDocument && (
      <OcrPageView
        document={pdfDocument}
        proxy={proxy}
        pageNumber={pageNumber}
        scale={scale}
        pageSize={pageSizes[pageNumber - 1] ?? FALLBACK_PAGE_SIZE}
        isCurrent={pageNumber === currentPage}
      />
    );

  return (
    <ToolWorkspaceFrame
      workspace={workspace}
      toolInfo={TOOL_INFO}
      viewer={{
        renderPage,
        pageDimensions: pageSizes,
        initialPage: currentPage,
        onPageChange: (page) => dispatch({ type: 'SET_CURRENT_PAGE', payload: page }),
        rightPanelContent: (
          <OcrSettingsPanel
            pageCount={totalPages}
            isProcessing={progress > 0 && progress < 100}
            progress={progress}
            onShowConfig={() => setIsConfigOpen(true)}
          />
        ),
      }}
      onUploadNew={() => useOcrStore.getState().reset()}
    >
      <ProcessingConfigModal
        isOpen={isConfigOpen}
        onClose={() => setIsConfigOpen(false)}
        config={buildOcrConfig(settings)}
        onLoadConfig={useOcrStore.getState().loadConfig}
      />
    </ToolWorkspaceFrame>
  );
}
