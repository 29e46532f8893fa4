import { useCallback, useEffect, useRef, useState, type PointerEvent } from 'react';
import { ModalHeader, ModalShell } from '../../app/dialogs/ModalShell';
import { normalizeStrokes, PAD_HEIGHT, PAD_WIDTH, strokesOnPad, traceSignature, type NormalizedSignature, type Point, type Stroke } from './signaturePath';
import { PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../app/dialogs/buttonStyles';

interface SignaturePadProps {
  isOpen: boolean;
  onClose: () => void;
  /** The saved signature, shown again for editing; null to start empty. */
  existing: { path: string; aspectRatio: number } | null;
  /** Called with the normalised drawing; the pad closes itself afterwards. */
  onAccept: (signature: NormalizedSignature) => void;
}

const PAD_STYLE = { lineWidth: 2, lineCap: 'round', lineJoin: 'round', strokeStyle: '#000000' } as const;

function paintStrokes(canvas: HTMLCanvasElement, strokes: readonly Stroke[]) {
  const context = canvas.getContext('2d');
  if (!context) return;
  context.clearRect(0, 0, canvas.width, canvas.height);
  Object.assign(context, PAD_STYLE);
  // The strokes are in surface pixels already: draw them over a 1 x 1 "rectangle" at the origin.
  traceSignature(context, strokes, { x: 0, y: 0, width: 1, height: 1 });
  context.stroke();
}

/** The dialog in which the user draws the signature with the pointer. */
export function SignaturePad({ isOpen, onClose, existing, onAccept }: SignaturePadProps) {
  const canvasRef = useRef<HTMLCanvasElement | null>(null);
  const [strokes, setStrokes] = useState<Stroke[]>([]);
  const current = useRef<Stroke | null>(null);

  // Each opening starts from the saved signature, or from nothing; redraws of the owner while
  // the pad is open must not wipe what is being drawn.
  const savedPath = existing?.path ?? null;
  const savedAspect = existing?.aspectRatio ?? 1;
  useEffect(() => {
    if (!isOpen) return;
    setStrokes(savedPath ? strokesOnPad(savedPath, savedAspect) : []);
    current.current = null;
  }, [isOpen, savedPath, savedAspect]);

  const repaint = useCallback(() => {
    const canvas = canvasRef.current;
    if (!canvas) return;
    paintStrokes(canvas, current.current ? [...strokes, current.current] : strokes);
  }, [strokes]);

  useEffect(repaint, [repaint]);

  const setCanvas = useCallback(
    (canvas: HTMLCanvasElement | null) => {
      canvasRef.current = canvas;
      if (canvas) paintStrokes(canvas, strokes);
    },
    [strokes],
  );

  const surfacePoint = (event: PointerEvent<HTMLCanvasElement>): Point => {
    const rect = event.currentTarget.getBoundingClientRect();
    return {
      x: ((event.clientX - rect.left) * PAD_WIDTH) / (rect.width || PAD_WIDTH),
      y: ((event.clientY - rect.top) * PAD_HEIGHT) / (rect.height || PAD_HEIGHT),
    };
  };

  const start = (event: PointerEvent<HTMLCanvasElement>) => {
    event.preventDefault();
    current.current = [surfacePoint(event)];
    repaint();
  };

  const extend = (event: PointerEvent<HTMLCanvasElement>) => {
    if (!current.current) return;
    current.current.push(surfacePoint(event));
    repaint();
  };

  const commit = () => {
    const stroke = current.current;
    current.current = null;
    if (stroke && stroke.length > 0) setStrokes((previous) => [...previous, stroke]);
  };

  const accept = () => {
    const signature = normalizeStrokes(strokes);
    onClose();
    if (signature.path) onAccept(signature);
  };

  return (
    <ModalShell isOpen={isOpen} onClose={onClose} panelClassName="max-w-xl">
      <ModalHeader
        title={existing?.path ? 'Update Signature' : 'Create Signature'}
        subtitle="Draw your signature below"
        onClose={onClose}
      />
      <div className="p-5">
        <canvas
          ref={setCanvas}
          width={PAD_WIDTH}
          height={PAD_HEIGHT}
          aria-label="Signature drawing area"
          className="aspect-[2/1] w-full touch-none rounded-lg border-2 border-dashed border-gray-300 bg-white"
          onPointerDown={start}
          onPointerMove={extend}
          onPointerUp={commit}
          onPointerLeave={commit}
          onPointerCancel={commit}
        />
      </div>
      <div className="flex justify-between gap-3 border-t border-gray-200 p-4">
        <button
          type="button"
          onClick={() => setStrokes([])}
          className={SECONDARY_BUTTON}
        >
          Clear
        </button>
        <div className="flex gap-3">
          <button type="button" onClick={onClose} className={SECONDARY_BUTTON}>
            Cancel
          </button>
          <button
            type="button"
            onClick={accept}
            disabled={strokes.length === 0}
            className={PRIMARY_BUTTON}
          >
            Accept
          </button>
        </div>
      </div>
    </ModalShell>
  );
}
