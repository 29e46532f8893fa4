import { useMemo } from 'react';
import type { ProxyHandle } from '../../bridge';
import { useSignatureStore, type SignaturePlacement } from '../../app/state';
import { RectangularRegionOverlay } from '../../areas/editor';
import { visualSize, type PageDimensions } from '../../areas/geometry/frame';
import { OriginalAndResult, PageCanvas } from '../../render/pages';
import { placementStyle, signaturePainter } from './paintPlacement';
import { placementAtTap } from './placement';
import { parseSignaturePath } from './signaturePath';

/** Smallest a placement can be resized to, in points. */
const MIN_PLACEMENT_SIZE = 10;
/** Space between the editing copy and the read-only copy in split view. */
const SPLIT_GAP = 16;

interface SignPageViewProps {
  proxy: ProxyHandle | null;
  pageNumber: number;
  scale: number;
  /** Unrotated page size and rotation. */
  dimensions: PageDimensions;
  split: boolean;
  selectedId: string | null;
  onSelect: (id: string | null) => void;
}

/** A page with its signatures, editable; in split view beside a read-only copy. */
export function SignPageView({ proxy, pageNumber, scale, dimensions, split, selectedId, onSelect }: SignPageViewProps) {
  const signatures = useSignatureStore((state) => state.signatures);
  const { path, aspectRatio, color } = useSignatureStore((state) => state.signatureSettings);
  const { addSignature, updateSignature, removeSignature } = useSignatureStore.getState();
  const painter = useMemo(() => signaturePainter(path ? parseSignaturePath(path) : [], color), [path, color]);
  const visual = visualSize(dimensions);
  const display = { width: visual.width * scale, height: visual.height * scale };
  const pageIndex = pageNumber - 1;

  const placeAt = (x: number, y: number) => {
    if (!path) return;
    const placement = placementAtTap(pageIndex, dimensions, { x, y }, aspectRatio);
    addSignature(placement);
    onSelect(placement.id);
  };

  const remove = (id: string) => {
    removeSignature(id);
    if (id === selectedId) onSelect(null);
  };

  const copy = (readOnly: boolean) => (
    <div className="relative bg-white shadow" style={display} data-testid={readOnly ? `sign-result-${pageNumber}` : `sign-page-${pageNumber}`}>
      {proxy ? (
        <PageCanvas proxy={proxy} pageNumber={pageNumber} scale={scale} width={display.width} height={display.height} />
      ) : (
        <div className="flex h-full items-center justify-center bg-gray-100 text-sm text-gray-600">Loading...</div>
      )}
      <RectangularRegionOverlay<SignaturePlacement>
        page={pageNumber}
        scale={scale}
        dimensions={dimensions}
        regions={signatures}
        selectedRegionId={readOnly ? null : selectedId}
        onRegionSelect={onSelect}
        onUpdateRegion={updateSignature}
        onRemoveRegion={remove}
        onEmptyTap={placeAt}
        renderRegionStyle={placementStyle}
        renderRegionContent={painter}
        minRegionSize={MIN_PLACEMENT_SIZE}
        enableDrawing={false}
        lockAspectRatio
        label={`Signatures on page ${pageNumber}`}
        isReadOnly={readOnly}
      />
    </div>
  );

  if (!split) return copy(false);
  return <OriginalAndResult pageNumber={pageNumber} gap={SPLIT_GAP} original={copy(false)} result={copy(true)} />;
}
