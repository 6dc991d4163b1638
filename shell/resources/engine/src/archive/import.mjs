// Turning a Devaroruv into a new, read-only project: everything is checked and
// staged first, then stored in one commit, or nothing is.
import fsp from 'node:fs/promises';
import path from 'node:path';
import crypto from 'node:crypto';
import { LIMITS, MANIFEST, RECORD_FILES, refused, checkManifest, checkRecords } from './checks.mjs';
import { openZip, readEntryBytes, copyImageEntry } from './read-zip.mjs';
import { MOVING } from './stage.mjs';
import { syncDir } from '../fsatomic.mjs';
import { nowIso } from '../records.mjs';
import { activityOps, plural } from '../activities.mjs';

const newId = (prefix) => `${prefix}_${crypto.randomBytes(8).toString('hex')}`;

async function writeDurably(file, text) {
  const handle = await fsp.open(file, 'wx', 0o600);
  try {
    await handle.writeFile(text);
    await handle.sync();
  } finally {
    await handle.close();
  }
}

/**
 * The stored records of an imported project, with new ids throughout and
 * references remapped. Captures keep their order, so history still runs oldest first.
 */
export function importedRecords(store, { project, captures, comments, positions }) {
  const projectId = newId('p');
  const captureIds = new Map(captures.map((capture) => [capture.id, newId('c')]));
  const record = {
    id: projectId,
    name: project.name,
    root: '',
    imported: true,
    createdAt: nowIso(),
    config: project.config,
    configRevision: 1,
    seq: store.nextSeq(),
  };
  const captureRecords = captures.map((capture) => {
    const stored = {
      id: captureIds.get(capture.id),
      projectId,
      screenId: capture.screenId,
      stateId: capture.stateId,
      status: 'imported',
      changed: capture.changed,
      createdAt: capture.createdAt,
      previousId: capture.previousId === null ? null : captureIds.get(capture.previousId),
      sourceRevision: capture.sourceRevision,
      platform: capture.platform,
      device: capture.device,
      locale: capture.locale,
      seq: store.nextSeq(),
    };
    if (capture.deviceName !== undefined) stored.deviceName = capture.deviceName;
    return stored;
  });
  const commentRecords = comments.map((comment) => ({
    ...comment,
    id: newId('m'),
    projectId,
    captureId: comment.captureId === null ? null : captureIds.get(comment.captureId),
    seq: store.nextSeq(),
  }));
  const positionRecords = positions.map((p) => ({
    id: `${projectId}/${p.screenId}`,
    projectId,
    screenId: p.screenId,
    x: p.x,
    y: p.y,
  }));
  return { project: record, captures: captureRecords, comments: commentRecords, positions: positionRecords };
}

/**
 * Imports the Devaroruv open on `fd` (closed when done), staging its images in `stage` (an empty
 * folder in the data directory that the caller removes afterwards). Answers
 * the new project record.
 */
export async function importArchive(engine, fd, stage) {
  const { store, images } = engine;
  const archive = await openZip(fd);
  let records;
  try {
    const entry = (name) => {
      const found = archive.entries.get(name);
      if (!found) throw refused(`it is not a Devaroruv: ${name} is missing`);
      return found;
    };
    checkManifest(await readEntryBytes(archive, entry(MANIFEST), LIMITS.json));
    const bytes = {};
    for (const file of RECORD_FILES)
      bytes[path.basename(file, '.json')] = await readEntryBytes(archive, entry(file), LIMITS.json);
    const checked = checkRecords(bytes);
    checked.captures.forEach((capture, i) => {
      if (!archive.entries.has(capture.file)) {
        throw refused(`captures.json: ${i}.file: the image ${JSON.stringify(capture.file)} is not in the file`);
      }
    });
    records = importedRecords(store, checked);
    // Staged under our own names: nothing read from the file becomes a path.
    for (let i = 0; i < checked.captures.length; i += 1) {
      await copyImageEntry(archive, archive.entries.get(checked.captures[i].file), path.join(stage, `${i}.png`));
    }
  } finally {
    archive.zip.close();
  }
  await writeDurably(path.join(stage, MOVING), JSON.stringify(records.captures.map((c) => c.id)));
  const moved = [];
  try {
    for (let i = 0; i < records.captures.length; i += 1) {
      const target = images.originalPath(records.captures[i].id);
      await fsp.rename(path.join(stage, `${i}.png`), target);
      moved.push(target);
    }
    await syncDir(images.capturesDir);
    const { project } = records;
    const counts = `${plural(records.captures.length, 'capture')}, ${plural(records.comments.length, 'comment')}`;
    store.commit([
      { put: 'projects', record: project },
      ...records.captures.map((record) => ({ put: 'captures', record })),
      ...records.comments.map((record) => ({ put: 'comments', record })),
      ...records.positions.map((record) => ({ put: 'positions', record })),
      ...activityOps(store, project.id, 'project', `Imported ${project.name} (${counts})`),
    ]);
  } catch (error) {
    await Promise.all(moved.map((file) => fsp.rm(file, { force: true })));
    throw error;
  }
  return records.project;
}
