/**
 * Splits decoded Server-Sent Events text into blocks at blank lines and counts the blocks
 * that carry data. Text after the last blank line waits for the next chunk.
 */
export class EventBlockReader {
  private buffer = '';

  /** Adds a chunk of text; returns how many complete "data:" blocks it finished. */
  push(text: string): number {
    this.buffer += text;
    const pieces = this.buffer.split('\n\n');
    this.buffer = pieces.pop() ?? '';
    return pieces.filter((block) => block.startsWith('data:')).length;
  }
}
