/** A page image rendered by the engine: a PNG and its pixel size. */
export interface RenderedImage {
  width: number;
  height: number;
  blob: Blob;
}

export async function readRenderedImage(response: Response): Promise<RenderedImage> {
  const width = Number(response.headers.get('X-Image-Width'));
  const height = Number(response.headers.get('X-Image-Height'));
  if (!Number.isInteger(width) || !Number.isInteger(height) || width <= 0 || height <= 0) {
    throw new Error('The engine answered an image without its size');
  }
  const bytes = await response.arrayBuffer();
  return { width, height, blob: new Blob([bytes], { type: 'image/png' }) };
}
