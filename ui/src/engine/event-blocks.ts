/** The engine's blocks are a few dozen bytes; anything far larger is not one of them. */
export const MAX_BLOCK_CHARS = 64 * 1024;

/**
 * Splits decoded Server-Sent Events text into blocks at blank lines and counts the blocks
 * that carry data. Lines may end in LF, CRLF or CR, as the format allows. Text after the last
 * blank line waits for the next chunk, up to a bound: a block that outgrows it is dropped and
 * logged, and reading goes on after its end.
 */
export class EventBlockReader {
  private buffer = '';
  /** The last chunk ended in a CR, so a LF that opens this one completes a CRLF. */
  private afterCR = false;
  /** The block being received has outgrown the bound and is skipped up to its end. */
  private skipping = false;

  constructor(private readonly log: (message: string) => void = console.warn) {}

  /** Adds a chunk of text; returns how many complete "data:" blocks it finished. */
  push(text: string): number {
    const raw = this.afterCR && text.startsWith('\n') ? text.slice(1) : text;
    this.afterCR = text.endsWith('\r');
    this.buffer += raw.replace(/\r\n?/g, '\n');

    const pieces = this.buffer.split('\n\n');
    const rest = pieces.pop() ?? '';
    let events = 0;
    for (const block of pieces) {
      if (this.skipping) this.skipping = false;
      else if (block.length > MAX_BLOCK_CHARS) this.drop();
      else if (block.startsWith('data:')) events += 1;
    }
    this.buffer = rest;
    if (rest.length > MAX_BLOCK_CHARS) {
      if (!this.skipping) this.drop();
      this.skipping = true;
      // Only a final line feed can be the start of the blank line that ends the block.
      this.buffer = rest.endsWith('\n') ? '\n' : '';
    }
    return events;
  }

  private drop(): void {
    this.log(
      `The engine's event stream sent a block longer than ${MAX_BLOCK_CHARS} characters; it was skipped.`,
    );
  }
}
