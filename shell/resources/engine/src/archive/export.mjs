// Writing a project as a Devaroruv: a zip with the manifest first, the records
// as JSON, and every capture's image stored as it is.
import fs from 'node:fs';
import fsp from 'node:fs/promises';
import { pipeline } from 'node:stream/promises';
import yazl from 'yazl';
import { MANIFEST } from './checks.mjs';

const bySeq = (a, b) => a.seq - b.seq;
const imageName = (index) => `images/${String(index + 1).padStart(6, '0')}.png`;

/**
 * What a project's Devaroruv holds, from the stored records: {json: [[name,
 * value]], images: [[name, captureId]]}. Every capture goes in, oldest first,
 * so that history and comparison work after an import; the folder does not.
 */
export function archiveContent({ project, captures, comments, positions, exportedAt }) {
  const ordered = [...captures].sort(bySeq);
  const records = ordered.map((capture, i) => {
    const record = {
      id: capture.id,
      screenId: capture.screenId,
      stateId: capture.stateId,
      status: capture.status,
      changed: capture.changed,
      createdAt: capture.createdAt,
      previousId: capture.previousId ?? null,
      sourceRevision: capture.sourceRevision,
      platform: capture.platform,
      device: capture.device,
      locale: capture.locale,
      file: imageName(i),
    };
    if (capture.deviceName !== undefined) record.deviceName = capture.deviceName;
    return record;
  });
  return {
    json: [
      [MANIFEST, { format: 'devaroruv', version: 1, exportedAt }],
      ['project.json', { name: project.name, createdAt: project.createdAt, config: project.config }],
      ['captures.json', records],
      [
        'comments.json',
        [...comments].sort(bySeq).map((c) => ({
          id: c.id,
          screenId: c.screenId,
          stateId: c.stateId,
          captureId: c.captureId,
          sourceRevision: c.sourceRevision,
          body: c.body,
          pin: c.pin,
          status: c.status,
          createdAt: c.createdAt,
        })),
      ],
      ['positions.json', positions.map((p) => ({ screenId: p.screenId, x: p.x, y: p.y }))],
    ],
    images: ordered.map((capture, i) => [imageName(i), capture.id]),
  };
}

/**
 * Writes the archive into a new file (which must not exist) and flushes it;
 * `imagePath(captureId)` locates each image. Answers the file's size in bytes.
 */
export async function writeArchive(content, file, imagePath, mode) {
  const zip = new yazl.ZipFile();
  // A missing or unreadable image ends the output, so the write below fails with it.
  zip.on('error', (error) => zip.outputStream.destroy(error));
  const mtime = new Date(content.json[0][1].exportedAt);
  for (const [name, value] of content.json) {
    zip.addBuffer(Buffer.from(`${JSON.stringify(value)}\n`), name, { mtime, mode: 0o644 });
  }
  // Already compressed: stored, an importer reads them straight through.
  for (const [name, captureId] of content.images) {
    zip.addFile(imagePath(captureId), name, { mtime, mode: 0o644, compress: false });
  }
  zip.end();
  await pipeline(zip.outputStream, fs.createWriteStream(file, { flags: 'wx', mode }));
  // fsync reaches the file's data through any descriptor of it.
  const handle = await fsp.open(file, 'r');
  try {
    await handle.sync();
    return (await handle.stat()).size;
  } finally {
    await handle.close();
  }
}
