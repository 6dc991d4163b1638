/** Keeps the tail of a process's output within a byte budget. */
export class OutputBuffer {
  constructor(limit = 64 * 1024) {
    this.limit = limit;
    this.text = '';
    this.dropped = 0;
  }

  append(chunk) {
    this.text += chunk;
    if (this.text.length > this.limit) {
      const cut = this.text.length - this.limit;
      this.dropped += cut;
      this.text = this.text.slice(cut);
    }
  }

  toString() {
    return this.dropped > 0 ? `[${this.dropped} earlier characters dropped]\n${this.text}` : this.text;
  }
}
