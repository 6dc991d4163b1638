/* eslint-disable no-control-regex -- matching control characters is this module's job */
// Terminal control sequences in a process's output, removed as the output
// streams in: colours, cursor moves, titles, and the other control characters.

// ESC [ … final byte; ESC ] … BEL or ESC \; ESC P/X/^/_ … ESC \; ESC and one more character.
const SEQUENCE =
  /\x1b(?:\[[0-?]*[ -/]*[@-~]|\][^\x07\x1b]*(?:\x07|\x1b\\)|[PX^_][^\x1b]*\x1b\\|[ -/]*[0-~])|\x9b[0-?]*[ -/]*[@-~]/g;
// What no text view shows: C0 controls other than tab and newline, DEL and the C1 range.
const STRAY = /[\x00-\x08\x0b-\x1f\x7f-\x9f]/g;
// A sequence cut by a chunk boundary waits for the next chunk, within this many characters.
const HOLD_LIMIT = 4096;

/** Whether `text` from `start` (an ESC or CSI) could still become a whole sequence. */
function incomplete(text, start) {
  const rest = text.slice(start);
  if (rest.length > HOLD_LIMIT) return false;
  if (rest === '\x1b') return true;
  if (/^(?:\x1b\[|\x9b)[0-?]*[ -/]*$/.test(rest)) return true;
  if (/^\x1b\][^\x07\x1b]*\x1b?$/.test(rest)) return true;
  if (/^\x1b[PX^_][^\x1b]*\x1b?$/.test(rest)) return true;
  return /^\x1b[ -/]+$/.test(rest);
}

export class ControlStripper {
  constructor() {
    this.held = '';
  }

  /** The printable text of the next chunk; a sequence it ends inside waits for the next one. */
  push(chunk) {
    let text = this.held + chunk;
    this.held = '';
    const last = Math.max(text.lastIndexOf('\x1b'), text.lastIndexOf('\x9b'));
    if (last !== -1 && incomplete(text, last)) {
      this.held = text.slice(last);
      text = text.slice(0, last);
    }
    return clean(text);
  }

  /** What is left at the end of the stream. */
  end() {
    const text = clean(this.held);
    this.held = '';
    return text;
  }
}

/** Text without control sequences; carriage returns before a newline go, others become newlines. */
export function clean(text) {
  return text.replace(SEQUENCE, '').replace(/\r\n/g, '\n').replace(/\r/g, '\n').replace(STRAY, '');
}
