/// <reference lib="webworker" />
/*
 * Writes a sheet tile's picture as a PNG away from the page's thread. Written there, the PNG
 * waited for the thread's idle time, which a large map opening leaves none of for a second or
 * more, and the map showed only once its pictures did.
 */
export interface EncodeRequest {
  id: number;
  bitmap: ImageBitmap;
}

export interface EncodeAnswer {
  id: number;
  blob: Blob | null;
}

const scope = self as unknown as DedicatedWorkerGlobalScope;
// One surface for every picture, shrunk between them: a new surface each time held its pixels
// until the worker's next collection, which its small heap rarely calls for.
const surface = new OffscreenCanvas(1, 1);
const context = surface.getContext('2d');

scope.onmessage = async ({ data }: MessageEvent<EncodeRequest>) => {
  const { id, bitmap } = data;
  let blob: Blob | null = null;
  try {
    if (context) {
      surface.width = bitmap.width;
      surface.height = bitmap.height;
      context.drawImage(bitmap, 0, 0);
      blob = await surface.convertToBlob({ type: 'image/png' });
    }
  } catch {
    blob = null;
  } finally {
    bitmap.close();
    surface.width = 1;
    surface.height = 1;
  }
  scope.postMessage({ id, blob } satisfies EncodeAnswer);
};
