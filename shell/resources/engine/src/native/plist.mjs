// Reads one text entry of a bundle's Info.plist, written as XML or in Apple's binary form.

const ENTITIES = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

function decodeXmlText(text) {
  return text.replace(/&(#x[0-9a-f]+|#\d+|\w+);/gi, (whole, name) => {
    if (name[0] === '#') {
      const code = name[1] === 'x' || name[1] === 'X' ? parseInt(name.slice(2), 16) : parseInt(name.slice(1), 10);
      return code <= 0x10ffff ? String.fromCodePoint(code) : whole;
    }
    return ENTITIES[name] ?? whole;
  });
}

function xmlString(text, key) {
  const pattern = new RegExp(`<key>\\s*${key}\\s*</key>\\s*<string>([^<]*)</string>`);
  const match = pattern.exec(text);
  return match ? decodeXmlText(match[1]) : null;
}

/** The entries of a binary property list's top dictionary that are strings. */
function binaryStrings(buffer) {
  const trailer = buffer.length - 32;
  if (trailer < 8) return null;
  const offsetSize = buffer[trailer + 6];
  const refSize = buffer[trailer + 7];
  const count = Number(buffer.readBigUInt64BE(trailer + 8));
  const top = Number(buffer.readBigUInt64BE(trailer + 16));
  const table = Number(buffer.readBigUInt64BE(trailer + 24));
  const readUInt = (at, size) => {
    if (size < 1 || size > 6 || at + size > buffer.length) throw new RangeError('out of bounds');
    return buffer.readUIntBE(at, size);
  };
  const offsetOf = (ref) => {
    if (ref >= count) throw new RangeError('no such object');
    return readUInt(table + ref * offsetSize, offsetSize);
  };
  // A count of 15 or more follows the marker as an integer object.
  const lengthAt = (at) => {
    const info = buffer[at] & 0x0f;
    if (info !== 0x0f) return { length: info, start: at + 1 };
    const size = 1 << (buffer[at + 1] & 0x0f);
    return { length: readUInt(at + 2, size), start: at + 2 + size };
  };
  const stringAt = (ref) => {
    const at = offsetOf(ref);
    const type = buffer[at] >> 4;
    const { length, start } = lengthAt(at);
    if (type === 0x5 && start + length <= buffer.length) return buffer.toString('latin1', start, start + length);
    if (type === 0x6 && start + 2 * length <= buffer.length) {
      const units = Buffer.from(buffer.subarray(start, start + 2 * length));
      return units.swap16().toString('utf16le');
    }
    return null;
  };
  const at = offsetOf(top);
  if (buffer[at] >> 4 !== 0xd) return null;
  const { length, start } = lengthAt(at);
  const entries = new Map();
  for (let i = 0; i < length; i += 1) {
    const key = stringAt(readUInt(start + i * refSize, refSize));
    const value = stringAt(readUInt(start + (length + i) * refSize, refSize));
    if (key !== null && value !== null) entries.set(key, value);
  }
  return entries;
}

/** A text entry of a property list, or null when the list cannot be read or has no such text. */
export function plistString(buffer, key) {
  try {
    if (buffer.subarray(0, 6).toString('latin1') === 'bplist') return binaryStrings(buffer)?.get(key) ?? null;
    return xmlString(buffer.toString('utf8'), key);
  } catch {
    return null;
  }
}
