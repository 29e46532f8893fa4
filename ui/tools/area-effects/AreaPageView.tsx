import { useCallback } from 'react';
import type { ProxyHandle } from '../../bridge';
import { RectangularRegionOverlay } from '../../areas/editor';
import { LazyPage, OriginalAndResult, PageCanvas, PreviewPlaceholder } from '../../render/pages';
import type { AreaSettingsStore, EffectArea } from '../../app/state/toolStores/areaSettingsStore';
import type { ViewMode } from './effectToolConfigs';
import { newAreaFields, previewAreas, previewRefreshKey, type PageSize } from './effectAreas';
import { paintAreaContent } from './paintAreaContent';
import { rectEffectService } from './rectEffectService';

/** A page's size in points and its rotation, as the editor takes it. */
export interface PageBox extends PageSize {
  rotation: number;
}

export interface AreaPageViewProps {
  pageNumber: number;
  isVisible: boolean;
  scale: number;
  /** Known size of this page, or none while unknown. */
  pageBox: PageBox | undefined;
  /** Known sizes of all pages (unrotated boxes), for moving areas between page sizes. */
  pageSizes: readonly (PageSize | undefined)[];
  proxy: ProxyHandle | null;
  store: AreaSettingsStore;
  viewMode: ViewMode;
  /** Latest settings at the moment a preview is generated. */
  currentSettings: () => AreaSettingsStore;
  /** Hide Content's search matches still to be accepted or rejected, marked on the original. */
  proposals?: readonly EffectArea[];
  /** A proposal's delete button rejects its match. */
  onRejectProposal?: (areaId: string) => void;
}

/** Proposed matches show amber, apart from the areas. */
const PROPOSAL_STYLE = { fillColor: 'rgba(245, 158, 11, 0.25)', strokeColor: 'rgba(217, 119, 6, 0.9)', lineWidth: 2 };

const UNKNOWN_PAGE: PageBox = { width: 600, height: 800, rotation: 0 };

/** The page as seen: a quarter turn exchanges width and height. */
function visualSize({ width, height, rotation }: PageBox): PageSize {
  const turn = ((rotation % 360) + 360) % 360;
  return turn === 90 || turn === 270 ? { width: height, height: width } : { width, height };
}

/**
 * One page of an area tool: the original with the area editor, the processed result with its
 * live preview, or both side by side.
 */
export function AreaPageView({
  pageNumber,
  isVisible,
  scale,
  pageBox,
  pageSizes,
  proxy,
  store,
  viewMode,
  currentSettings,
  proposals = [],
  onRejectProposal,
}: AreaPageViewProps) {
  const box = pageBox ?? UNKNOWN_PAGE;
  const visual = visualSize(box);
  const width = visual.width * scale;
  const height = visual.height * scale;
  const wholePage = store.applicationMode === 'whole-page';

  const createRegion = useCallback(
    (x: number, y: number, regionWidth: number, regionHeight: number): EffectArea => ({
      ...newAreaFields(store),
      id: rectEffectService.generateBlurId(),
      page: store.applyToAllPages ? 0 : pageNumber - 1,
      x,
      y,
      width: regionWidth,
      height: regionHeight,
      factor: 0.9,
    }),
    [store, pageNumber],
  );
  const addArea = (area: EffectArea) => store.addArea({ ...area, ...newAreaFields(store) });
  const isProposal = (id: string) => proposals.some((proposal) => proposal.id === id);
  const regions = proposals.length > 0 ? [...store.rectEffectAreas, ...proposals] : store.rectEffectAreas;

  const generator = useCallback(
    (signal: AbortSignal) => {
      if (!proxy) return Promise.reject(new Error('No document'));
      const areas = previewAreas(pageNumber, currentSettings(), pageSizes);
      return rectEffectService.processPage(proxy, pageNumber, areas, { scale: 2, signal });
    },
    [proxy, pageNumber, pageSizes, currentSettings],
  );

  const page = proxy ? (
    <PageCanvas proxy={proxy} pageNumber={pageNumber} scale={scale} width={width} height={height} />
  ) : null;

  const original = (
    <div className="relative bg-white shadow" style={{ width, height }} data-testid={`original-page-${pageNumber}`}>
      {page ?? <PreviewPlaceholder width={width} height={height} label="Loading Original..." />}
      <RectangularRegionOverlay<EffectArea>
        page={pageNumber}
        scale={scale}
        dimensions={box}
        regions={regions}
        selectedRegionId={store.selectedAreaId}
        applyToAllPages={store.applyToAllPages}
        createRegion={createRegion}
        onAddRegion={addArea}
        onUpdateRegion={(area) => !isProposal(area.id) && store.updateArea(area)}
        onRemoveRegion={(id) => (isProposal(id) ? onRejectProposal?.(id) : store.removeArea(id))}
        renderRegionStyle={(area) => (isProposal(area.id) ? PROPOSAL_STYLE : undefined)}
        onRegionSelect={store.selectArea}
        renderRegionContent={(context, area, rect) => {
          if (!isProposal(area.id)) return paintAreaContent(context, area, rect, scale);
          context.fillStyle = PROPOSAL_STYLE.fillColor;
          context.fillRect(rect.x, rect.y, rect.width, rect.height);
        }}
      />
    </div>
  );

  const result = (
    <div className="relative bg-white shadow" style={{ width, height }} data-testid={`result-page-${pageNumber}`}>
      {page && isVisible ? (
        <>
          {page}
          <div className="absolute inset-0">
            <LazyPage
              pageNumber={pageNumber}
              width={width}
              height={height}
              generator={generator}
              refreshKey={previewRefreshKey(pageNumber, store)}
            />
          </div>
        </>
      ) : (
        <PreviewPlaceholder width={width} height={height} label={isVisible ? 'Processing...' : 'Wait...'} />
      )}
    </div>
  );

  if (wholePage) return result;
  if (viewMode === 'split') {
    return <OriginalAndResult pageNumber={pageNumber} gap={16} original={original} result={result} />;
  }
  return original;
}
