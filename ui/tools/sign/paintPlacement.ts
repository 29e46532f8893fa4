import type { SignaturePlacement } from '../../app/state';
import { traceSignature, type Stroke } from './signaturePath';

/** Placements have no fill and show their outline only while selected. */
export function placementStyle(_placement: SignaturePlacement, isSelected: boolean) {
  return { fillColor: 'transparent', strokeColor: '#3b82f6', lineWidth: isSelected ? 1 : 0 };
}

/**
 * A painter for the area editor: the signature stretched over the placement's display
 * rectangle. The line is 2 units of the mean display size so it reads alike at any zoom.
 */
export function signaturePainter(strokes: readonly Stroke[], color: string | null) {
  return (context: CanvasRenderingContext2D, _placement: SignaturePlacement, rect: { x: number; y: number; width: number; height: number }) => {
    context.save();
    context.translate(rect.x, rect.y);
    context.scale(rect.width, rect.height);
    context.strokeStyle = color || '#000000';
    context.lineWidth = 2 / ((rect.width + rect.height) / 2);
    context.lineCap = 'round';
    context.lineJoin = 'round';
    traceSignature(context, strokes, { x: 0, y: 0, width: 1, height: 1 });
    context.stroke();
    context.restore();
  };
}
