import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { SignaturePad } from './SignaturePad';

afterEach(cleanup);

const acceptButton = () => screen.getByRole<HTMLButtonElement>('button', { name: 'Accept' });

function renderPad(existing: { path: string; aspectRatio: number } | null = null) {
  const onAccept = vi.fn();
  const onClose = vi.fn();
  render(<SignaturePad isOpen onClose={onClose} existing={existing} onAccept={onAccept} />);
  return { onAccept, onClose, surface: screen.getByLabelText('Signature drawing area') };
}

function drawStroke(surface: HTMLElement, points: [number, number][]) {
  const [first, ...rest] = points;
  fireEvent.pointerDown(surface, { clientX: first[0], clientY: first[1] });
  rest.forEach(([x, y]) => fireEvent.pointerMove(surface, { clientX: x, clientY: y }));
  fireEvent.pointerUp(surface);
}

describe('signature pad', () => {
  it('accepts only once a stroke is drawn, and hands over the normalised drawing', () => {
    const { onAccept, onClose, surface } = renderPad();
    screen.getByText('Create Signature');
    const accept = acceptButton();
    expect(accept.disabled).toBe(true);

    drawStroke(surface, [[100, 120], [200, 120], [300, 120]]);
    expect(accept.disabled).toBe(false);
    fireEvent.click(accept);
    expect(onClose).toHaveBeenCalled();
    expect(onAccept).toHaveBeenCalledWith({ path: 'M 0.024 0.500 L 0.500 0.500 L 0.976 0.500', aspectRatio: 21 });
  });

  it('Clear removes the strokes and Cancel closes without accepting', () => {
    const { onAccept, onClose, surface } = renderPad();
    drawStroke(surface, [[10, 10], [50, 60]]);
    fireEvent.click(screen.getByRole('button', { name: 'Clear' }));
    expect(acceptButton().disabled).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(onClose).toHaveBeenCalled();
    expect(onAccept).not.toHaveBeenCalled();
  });

  it('opens with the saved signature for updating', () => {
    const { onAccept } = renderPad({ path: 'M 0 0 L 1 1', aspectRatio: 4 });
    screen.getByText('Update Signature');
    fireEvent.click(acceptButton());
    // Redrawn 400 x 100 pixels, then padded by 5 on every side again.
    expect(onAccept).toHaveBeenCalledWith({ path: 'M 0.012 0.045 L 0.988 0.955', aspectRatio: 410 / 110 });
  });
});
