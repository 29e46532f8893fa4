import type { ProxyHandle } from '../../bridge';
import { boundsForPage, setBoundsForPage, useCropSettingsStore } from '../../app/state';
import { PageCanvas } from '../../render/pages';
import { MarginEditor } from './MarginEditor';

interface CropPageViewProps {
  proxy: ProxyHandle;
  pageNumber: number;
  scale: number;
  /** The page at scale 1 as displayed (rotation applied), in points. */
  pageSize: { width: number; height: number };
}

/** One page with its margins over it; edits go where the crop mode keeps them. */
export function CropPageView({ proxy, pageNumber, scale, pageSize }: CropPageViewProps) {
  const pageIndex = pageNumber - 1;
  const bounds = useCropSettingsStore((state) => boundsForPage(state, pageIndex));
  const unit = useCropSettingsStore((state) => state.displayUnit);
  const displaySize = { width: pageSize.width * scale, height: pageSize.height * scale };

  return (
    <div className="relative bg-white shadow" style={displaySize} data-testid={`crop-page-${pageNumber}`}>
      <PageCanvas proxy={proxy} pageNumber={pageNumber} scale={scale} width={displaySize.width} height={displaySize.height} />
      <MarginEditor
        bounds={bounds}
        pageSize={pageSize}
        displaySize={displaySize}
        unit={unit}
        onChange={(next) => setBoundsForPage(pageIndex, next)}
      />
    </div>
  );
}
