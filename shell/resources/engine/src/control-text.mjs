/* eslint-disable no-control-regex -- matching control characters is this module's job */
// Terminal control sequences in a process's output, removed as the output
// streams in: colours, cursor moves, titles, and the other control characters.

// ESC [ … final byte; ESC ] … BEL or ESC \; ESC P/X/^/_ … ESC \; ESC, intermediates and a
// final byte other than those that open the longer kinds; the 8-bit CSI.
const PATTERN =
  '\\x1b(?:\\[[0-?]*[ -/]*[@-~]|\\][^\\x07\\x1b]*(?:\\x07|\\x1b\\\\)|[PX^_][^\\x1b]*\\x1b\\\\|[ -/]*[0-OQ-WYZ\\\\`-~])|\\x9b[0-?]*[ -/]*[@-~]';
const SEQUENCE = new RegExp(PATTERN, 'g');
const SEQUENCE_AT = new RegExp(PATTERN, 'y');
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
    const escape = /[\x1b\x9b]/g;
    for (let match = escape.exec(text); match; match = escape.exec(text)) {
      SEQUENCE_AT.lastIndex = match.index;
      if (SEQUENCE_AT.test(text)) {
        escape.lastIndex = SEQUENCE_AT.lastIndex;
      } else if (incomplete(text, match.index)) {
        this.held = text.slice(match.index);
        text = text.slice(0, match.index);
        break;
      }
    }
    // A carriage return may be the first half of a line break.
    if (!this.held && text.endsWith('\r')) {
      this.held = '\r';
      text = text.slice(0, -1);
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
