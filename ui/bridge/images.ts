import { apiJson, apiRaw } from './transport';

/** A page image rendered by the engine: a PNG and its pixel size. */
export interface RenderedImage {
  width: number;
  height: number;
  blob: Blob;
}

export type ImageId = string;

export async function readRenderedImage(response: Response): Promise<RenderedImage> {
  const width = Number(response.headers.get('X-Image-Width'));
  const height = Number(response.headers.get('X-Image-Height'));
  if (!Number.isInteger(width) || !Number.isInteger(height) || width <= 0 || height <= 0) {
    throw new Error('The engine answered an image without its size');
  }
  const bytes = await response.arrayBuffer();
  return { width, height, blob: new Blob([bytes], { type: 'image/png' }) };
}

/** A page image that a job rendered and the engine keeps until it is released. */
export async function fetchImage(imageId: ImageId): Promise<RenderedImage> {
  return readRenderedImage(await apiRaw('GET', `images/${encodeURIComponent(imageId)}`));
}

export async function releaseImage(imageId: ImageId): Promise<void> {
  await apiJson('DELETE', `images/${encodeURIComponent(imageId)}`);
}
