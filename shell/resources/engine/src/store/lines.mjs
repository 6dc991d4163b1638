import fsp from 'node:fs/promises';

const CHUNK_BYTES = 64 * 1024;
const NEWLINE = 0x0a;

/**
 * Reads a file a chunk at a time and hands each chunk's whole lines to
 * onLines([{text, number, end}]), `end` being the offset just past the line's
 * newline; the awaited reads in between keep the event loop free. Answers the
 * unfinished last line as {text, number}, or null when the file ends in a newline.
 */
export async function readLines(file, onLines) {
  const handle = await fsp.open(file, 'r');
  try {
    let carry = Buffer.alloc(0);
    let offset = 0;
    let number = 0;
    for (;;) {
      const chunk = Buffer.allocUnsafe(CHUNK_BYTES);
      const { bytesRead } = await handle.read(chunk, 0, CHUNK_BYTES, null);
      if (bytesRead === 0) break;
      const data = Buffer.concat([carry, chunk.subarray(0, bytesRead)]);
      const lines = [];
      let start = 0;
      for (let newline = data.indexOf(NEWLINE); newline !== -1; newline = data.indexOf(NEWLINE, start)) {
        number += 1;
        lines.push({ text: data.toString('utf8', start, newline), number, end: offset + newline + 1 });
        start = newline + 1;
      }
      carry = data.subarray(start);
      offset += start;
      onLines(lines);
    }
    return carry.length > 0 ? { text: carry.toString('utf8'), number: number + 1 } : null;
  } finally {
    await handle.close();
  }
}
