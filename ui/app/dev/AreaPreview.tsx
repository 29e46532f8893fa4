import { DocumentMagnifyingGlassIcon } from '@heroicons/react/24/outline';
import { useCallback, useMemo, useRef, useState } from 'react';
import { RectangularRegionOverlay } from '../../areas/editor';
import type { Region } from '../../areas/geometry/effectArea';
import { visualSize } from '../../areas/geometry/frame';
import { usePdfProxy } from '../../render/documents';
import { PageCanvas } from '../../render/pages';
import { pdfService, type PDFDocument } from '../../render/pdfService';
import { PDFViewer, type ToolInfo } from '../../render/viewer';
import { AreaList } from './AreaList';

const TOOL_INFO: ToolInfo = {
  Icon: DocumentMagnifyingGlassIcon,
  title: 'Test preview',
  description: 'The page viewer with the area editor on every page.',
};

/** The opened document in the viewer; areas drawn on any page are listed on the right. */
export function AreaPreview({ document }: { document: PDFDocument }) {
  const { proxy } = usePdfProxy(document);
  // The editor takes each page's unrotated size and rotation; the viewer lays out pages as seen.
  const pages = useMemo(
    () => Array.from({ length: document.pageCount }, (_, index) => pdfService.getPageDimensions(document, index + 1)),
    [document],
  );
  const visualPages = useMemo(() => pages.map(visualSize), [pages]);
  const [areas, setAreas] = useState<Region[]>([]);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [currentPage, setCurrentPage] = useState(1);
  const areaCount = useRef(0);

  const renderPage = useCallback(
    (position: number, _isVisible: boolean, scale: number) => {
      const seen = visualPages[position - 1];
      const width = seen.width * scale;
      const height = seen.height * scale;
      return (
        <div className="relative bg-white shadow" style={{ width, height }} data-testid="preview-page" data-page={position}>
          {proxy && <PageCanvas proxy={proxy} pageNumber={position} scale={scale} width={width} height={height} />}
          <RectangularRegionOverlay
            page={position}
            scale={scale}
            dimensions={pages[position - 1]}
            regions={areas}
            selectedRegionId={selectedId}
            onRegionSelect={setSelectedId}
            onAddRegion={(area) => {
              setAreas((current) => [...current, area]);
              setSelectedId(area.id);
            }}
            onUpdateRegion={(area) => setAreas((current) => current.map((each) => (each.id === area.id ? area : each)))}
            onRemoveRegion={(id) => setAreas((current) => current.filter((each) => each.id !== id))}
            createRegion={(x, y, areaWidth, areaHeight) => {
              areaCount.current += 1;
              return { id: `area-${areaCount.current}`, page: position - 1, x, y, width: areaWidth, height: areaHeight };
            }}
          />
        </div>
      );
    },
    [proxy, pages, visualPages, areas, selectedId],
  );

  return (
    <PDFViewer
      inputDocument={document}
      pdfProxy={proxy}
      pageCount={document.pageCount}
      pageDimensions={visualPages}
      renderPage={renderPage}
      onPageChange={setCurrentPage}
      toolInfo={TOOL_INFO}
      rightPanelContent={<AreaList areas={areas} currentPage={currentPage} onClear={() => setAreas([])} />}
    />
  );
}
