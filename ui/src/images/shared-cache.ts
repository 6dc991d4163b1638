import { engineFetch } from '../engine';
import { createImageCache } from './image-cache';
import { createImageLoader, waitOrAbort } from './image-loader';

async function decode(url: string): Promise<void> {
  const image = new Image();
  image.src = url;
  await image.decode();
}

/** The one image cache of the interface. */
export const imageCache = createImageCache({
  load: createImageLoader({
    get: (path, signal) => engineFetch(path, undefined, 'GET', signal),
    createObjectURL: (body) => URL.createObjectURL(body),
    revokeObjectURL: (url) => URL.revokeObjectURL(url),
    decode,
    wait: waitOrAbort,
  }),
  revoke: (url) => URL.revokeObjectURL(url),
});
