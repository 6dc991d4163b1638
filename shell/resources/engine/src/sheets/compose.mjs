// Lays many thumbnails out on one sheet: cells of one size, row by row, a fixed number to a row,
// each thumbnail filling its cell from the top (cropping the sides or the bottom) as a card
// shows it.

export const SHEET_COLUMNS = 16;

/** The sheet's size for `count` cells of `width` × `height`. */
export function sheetSize(count, width, height) {
  return {
    width: Math.min(count, SHEET_COLUMNS) * width,
    height: Math.ceil(count / SHEET_COLUMNS) * height,
  };
}

/**
 * Copies `image` into the cell at (`left`, `top`) of `sheet`, scaled by the nearest pixel so
 * that it covers the cell, centred across and from the top down.
 */
export function coverCell(sheet, image, left, top, width, height) {
  const scale = Math.max(width / image.width, height / image.height);
  const offset = Math.floor((image.width - width / scale) / 2);
  for (let y = 0; y < height; y += 1) {
    const sourceRow = Math.min(image.height - 1, Math.floor(y / scale)) * image.width;
    const target = ((top + y) * sheet.width + left) * 4;
    if (scale === 1) {
      // A thumbnail of the cell's width, as nearly all are: whole rows at once.
      image.data.copy(sheet.data, target, (sourceRow + offset) * 4, (sourceRow + offset + width) * 4);
      continue;
    }
    for (let x = 0; x < width; x += 1) {
      const source = (sourceRow + Math.min(image.width - 1, offset + Math.floor(x / scale))) * 4;
      for (let channel = 0; channel < 4; channel += 1) {
        sheet.data[target + x * 4 + channel] = image.data[source + channel];
      }
    }
  }
}

/**
 * The sheet of `images` (each {width, height, data} or null, which leaves its cell clear) in
 * cells of `width` × `height`.
 */
export function composeSheet(images, width, height) {
  const size = sheetSize(images.length, width, height);
  const sheet = { ...size, data: Buffer.alloc(size.width * size.height * 4) };
  images.forEach((image, index) => {
    if (!image) return;
    const left = (index % SHEET_COLUMNS) * width;
    const top = Math.floor(index / SHEET_COLUMNS) * height;
    coverCell(sheet, image, left, top, width, height);
  });
  return sheet;
}
