// A bare zip writer for the tests: unlike a real archiver it writes whatever it
// is told (unsafe names, links, odd methods, a false entry count), so that
// hostile files can be made on the spot.
import zlib from 'node:zlib';
import yauzl from 'yauzl';

const REGULAR = 0o100644;

/**
 * Entries: {name, data, method (0 stored, 8 deflated, other: data kept as is),
 * flags, mode (the Unix file type and permissions)}. `entryCount` overrides
 * the count in the end record.
 */
export function makeZip(entries, { entryCount } = {}) {
  const parts = [];
  const central = [];
  let offset = 0;
  for (const entry of entries) {
    const name = Buffer.from(entry.name, 'utf8');
    const data = Buffer.isBuffer(entry.data) ? entry.data : Buffer.from(entry.data ?? '');
    const method = entry.method ?? 0;
    const stored = method === 8 ? zlib.deflateRawSync(data) : data;
    const flags = (entry.flags ?? 0) | 0x800;
    const fields = (header) => {
      header.writeUInt16LE(flags, 6);
      header.writeUInt16LE(method, 8);
      header.writeUInt16LE(0x21, 12);
      header.writeUInt32LE(zlib.crc32(data), 14);
      header.writeUInt32LE(stored.length, 18);
      header.writeUInt32LE(data.length, 22);
      header.writeUInt16LE(name.length, 26);
    };
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4);
    fields(local);
    const record = Buffer.alloc(46);
    record.writeUInt32LE(0x02014b50, 0);
    record.writeUInt16LE((3 << 8) | 20, 4);
    fields(record.subarray(2));
    record.writeUInt32LE(((entry.mode ?? REGULAR) << 16) >>> 0, 38);
    record.writeUInt32LE(offset, 42);
    parts.push(local, name, stored);
    central.push(record, name);
    offset += local.length + name.length + stored.length;
  }
  const directory = Buffer.concat(central);
  const count = entryCount ?? entries.length;
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(Math.min(count, 0xffff), 8);
  end.writeUInt16LE(Math.min(count, 0xffff), 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  if (count <= 0xffff) return Buffer.concat([...parts, directory, end]);
  // More entries than the classic end record can count: the zip64 record and its locator carry it.
  const record = Buffer.alloc(56);
  record.writeUInt32LE(0x06064b50, 0);
  record.writeBigUInt64LE(44n, 4);
  record.writeUInt16LE(45, 12);
  record.writeUInt16LE(45, 14);
  record.writeBigUInt64LE(BigInt(count), 24);
  record.writeBigUInt64LE(BigInt(count), 32);
  record.writeBigUInt64LE(BigInt(directory.length), 40);
  record.writeBigUInt64LE(BigInt(offset), 48);
  const locator = Buffer.alloc(20);
  locator.writeUInt32LE(0x07064b50, 0);
  locator.writeBigUInt64LE(BigInt(offset + directory.length), 8);
  locator.writeUInt32LE(1, 16);
  return Buffer.concat([...parts, directory, record, locator, end]);
}

/** Every entry of a zip as [{name, data, method}], in order. */
export async function readZip(buffer) {
  const zip = await yauzl.fromBufferPromise(buffer, { lazyEntries: true });
  const entries = [];
  for (;;) {
    const entry = await new Promise((resolve, reject) => {
      zip.once('entry', resolve);
      zip.once('end', () => resolve(null));
      zip.once('error', reject);
      zip.readEntry();
    });
    if (!entry) return entries;
    zip.removeAllListeners();
    const chunks = [];
    for await (const chunk of await zip.openReadStreamPromise(entry)) chunks.push(chunk);
    entries.push({ name: entry.fileName, data: Buffer.concat(chunks), method: entry.compressionMethod });
  }
}
