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

scope.onmessage = async ({ data }: MessageEvent<EncodeRequest>) => {
  const { id, bitmap } = data;
  let blob: Blob | null = null;
  try {
    const surface = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = surface.getContext('2d');
    if (context) {
      context.drawImage(bitmap, 0, 0);
      blob = await surface.convertToBlob({ type: 'image/png' });
    }
  } catch {
    blob = null;
  } finally {
    bitmap.close();
  }
  scope.postMessage({ id, blob } satisfies EncodeAnswer);
};
