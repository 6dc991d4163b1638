export { CaptureImage, type CaptureImageProps } from './CaptureImage';
export { imageKey } from './image-slot';
export { imageCache } from './shared-cache';
export { useCaptureImage, useNearViewport } from './use-capture-image';
