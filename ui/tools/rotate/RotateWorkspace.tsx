import { ArrowPathIcon } from '@heroicons/react/24/outline';
import { DEFAULT_QUALITY_FACTOR, flattenFile, releaseResult, type EngineFile } from '../../app/download';
import { ToolWorkspaceFrame, useToolWorkspace } from '../../app/workspace';
import type { DocumentHandle } from '../../bridge';
import { useDisplayedPageSizes } from '../../render/documents';
import { FALLBACK_PAGE_SIZE } from '../../render/viewer';
import { pagesOf, turnsToSave } from './pageTurns';
import { RotatePageView } from './RotatePageView';
import { RotatePanel } from './RotatePanel';
import { rotatePages } from './rotateService';
import { useRotationStore } from './rotationStore';

const TOOL_INFO = { Icon: ArrowPathIcon, title: 'Rotate Pages', description: 'Turn pages left or right, one by one or all at once.' };

function rotatedDocument(document: DocumentHandle | null, signal?: AbortSignal): Promise<EngineFile> {
  if (!document) return Promise.reject(new Error('No PDF document available'));
  return rotatePages(document, turnsToSave(useRotationStore.getState().turns), signal);
}

/** The rotate tool once a document is open: pages to select and turn, and the way out. */
export function RotateWorkspace() {
  const turns = useRotationStore((store) => store.turns);
  const selected = useRotationStore((store) => store.selected);
  const workspace = useToolWorkspace({
    toolId: 'rotate',
    produce: async ({ state: { pdfDocument }, flatten, options, onProgress }) => {
      const rotated = await rotatedDocument(pdfDocument, options.abortSignal);
      if (!flatten) return rotated;
      try {
        return await flattenFile(rotated.fileId, { scale: options.dpi ?? DEFAULT_QUALITY_FACTOR, signal: options.abortSignal, onProgress });
      } finally {
        releaseResult(rotated);
      }
    },
    applyOperation: () => (_flatten, { abortSignal }) => rotatedDocument(pdfDocument, abortSignal),
  });
  const { proxy } = workspace;
  const { pdfDocument, totalPages } = workspace.state;
  const pageDimensions = useDisplayedPageSizes(pdfDocument, totalPages);
  const store = useRotationStore.getState;

  const renderPage = (pageNumber: number, _isVisible: boolean, scale: number) => (
    <RotatePageView
      proxy={proxy}
      pageNumber={pageNumber}
      scale={scale}
      pageSize={pageDimensions[pageNumber - 1] ?? FALLBACK_PAGE_SIZE}
      turn={turns[pageNumber] ?? 0}
      selected={selected.has(pageNumber)}
      onClick={(modifiers) => store().clickPage(pageNumber, modifiers)}
      onRotate={(angle) => store().turnPages([pageNumber], angle)}
    />
  );

  const panel = (
    <RotatePanel
      totalPages={totalPages}
      selected={selected}
      onSelect={(pages) => store().setSelection(pages)}
      onRotate={(angle, wholeDocument) => store().turnPages(wholeDocument ? pagesOf('all', totalPages) : store().selected, angle)}
    />
  );

  return (
    <ToolWorkspaceFrame
      workspace={workspace}
      toolInfo={TOOL_INFO}
      viewer={{ renderPage, pageDimensions: turnedSizes(pageDimensions, turns), rightPanelContent: panel }}
      onUploadNew={() => store().reset()}
      onDownload={() => workspace.download.open()}
    />
  );
}

/** The viewer lays pages out as they will be saved: a quarter turn swaps width and height. */
function turnedSizes(sizes: ReadonlyArray<{ width: number; height: number }>, turns: Readonly<Record<number, number>>) {
  return sizes.map((size, index) => ((turns[index + 1] ?? 0) % 180 === 0 ? size : { width: size.height, height: size.width }));
}
