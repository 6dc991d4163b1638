// The import and export endpoints: moving a project in and out as a Devaroruv.
import fs from 'node:fs';
import fsp from 'node:fs/promises';
import path from 'node:path';
import crypto from 'node:crypto';
import { pipeline } from 'node:stream/promises';
import { promisify } from 'node:util';
import { ApiFailure, badRequest } from '../errors.mjs';
import { saveFailure } from '../store.mjs';
import { syncDir } from '../fsatomic.mjs';
import { requireProject } from '../projects.mjs';
import { publicProject, nowIso } from '../records.mjs';
import { exportFileRequest, importFileRequest } from '../schemas.mjs';
import { LIMITS, refused } from './checks.mjs';
import { makeStage, removeStage } from './stage.mjs';

// The archive code and its zip libraries load with the first transfer: most runs make none, and
// loading them would cost the engine's start about 40 ms of processor.
let exportCode;
let importCode;
const loadExport = () => (exportCode ??= import('./export.mjs'));
const loadImport = () => (importCode ??= import('./import.mjs'));

const GiB = 1024 * 1024 * 1024;
const tooLarge = () => refused(`it is larger than ${LIMITS.upload / GiB} GiB`, 413);
// The rest of an upload that is refused is not read: the connection closes after the answer.
const uploadTooLarge = () => new ApiFailure(413, tooLarge().message, { Connection: 'close' });

/** A file-system failure while writing a Devaroruv, in the user's words. */
function writeFailure(error, engine, where) {
  if (error instanceof ApiFailure) return error;
  if (error.code === 'ENOENT' && error.path?.startsWith(engine.images.capturesDir)) {
    return new ApiFailure(
      500,
      'A capture image of this project is missing from the engine data; it cannot be exported.',
    );
  }
  if (['EACCES', 'EPERM', 'EROFS'].includes(error.code)) {
    return new ApiFailure(403, `The Devaroruv cannot be written to ${where}: permission denied.`);
  }
  if (error.code === 'ENOSPC' || error.code === 'EDQUOT') {
    return new ApiFailure(507, `The Devaroruv could not be written to ${where}: the disk is full.`);
  }
  if (error.code === 'EFBIG') {
    return new ApiFailure(507, `The Devaroruv could not be written to ${where}: it is too large for the disk.`);
  }
  return new ApiFailure(500, `The Devaroruv could not be written to ${where}: ${error.message}`);
}

/** A file-system failure while staging an import; the checks' own refusals pass through. */
function importFailure(error) {
  if (error instanceof ApiFailure || !error.code) return error;
  return saveFailure(error);
}

async function projectContent(engine, projectId) {
  const { archiveContent } = await loadExport();
  const { store } = engine;
  const project = requireProject(store, projectId);
  const own = (record) => record.projectId === project.id;
  return archiveContent({
    project,
    captures: engine.captures.states(project.id).flat(),
    comments: [...store.values('comments')].filter(own),
    positions: [...store.values('positions')].filter(own),
    exportedAt: nowIso(),
  });
}

/** Where an export may go: an absolute path in an existing folder, not itself a folder. */
async function checkDestination(destination) {
  if (!path.isAbsolute(destination)) throw badRequest('destination: Choose an absolute path for the exported file.');
  const dir = path.dirname(destination);
  const folder = await fsp.stat(dir).catch(() => null);
  if (!folder?.isDirectory()) throw badRequest(`destination: The folder ${dir} does not exist.`);
  const existing = await fsp.stat(destination).catch(() => null);
  if (existing?.isDirectory()) throw badRequest(`destination: ${destination} is a folder; choose a file name.`);
  if (existing && !existing.isFile()) throw badRequest(`destination: ${destination} is not a regular file.`);
}

/**
 * Streams the request body into `file`. Past the upload limit it stops
 * reading rather than destroying the request, so that the refusal still
 * reaches the client before the connection closes; after a failed write it
 * reads the rest and drops it, since closing on unread bytes resets the connection.
 */
async function receiveUpload(req, file) {
  let received = 0;
  let failure = null;
  const handle = await fsp.open(file, 'wx', 0o600);
  try {
    await new Promise((resolve, reject) => {
      const take = (chunk) => {
        received += chunk.length;
        if (received > LIMITS.upload) {
          req.off('data', take);
          req.pause();
          reject(uploadTooLarge());
          return;
        }
        if (failure) return;
        req.pause();
        handle.write(chunk).then(
          () => req.resume(),
          (error) => {
            failure = error;
            req.resume();
          },
        );
      };
      req.on('data', take);
      req.once('end', () => (failure ? reject(failure) : resolve()));
      req.once('error', reject);
    });
  } finally {
    await handle.close();
  }
  if (received === 0) throw badRequest('The request needs the Devaroruv file as its body.');
}

const openFd = promisify(fs.open);
const fstat = promisify(fs.fstat);

/** Opens the file to import without blocking on a FIFO, and checks what it is on the open descriptor. */
async function openSource(source) {
  if (!path.isAbsolute(source)) throw badRequest('source: Choose the absolute path of the file to import.');
  let fd;
  try {
    fd = await openFd(source, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK);
  } catch (error) {
    if (error.code === 'ENOENT') throw badRequest(`source: The file ${source} does not exist.`);
    throw badRequest(`source: The file ${source} cannot be read (${error.code ?? error.message}).`);
  }
  const stat = await fstat(fd);
  const problem = stat.isDirectory()
    ? 'is a folder; choose a .dadero or .zip file'
    : !stat.isFile()
      ? 'is not a regular file'
      : null;
  if (problem || stat.size > LIMITS.upload) {
    fs.closeSync(fd);
    if (problem) throw badRequest(`source: ${source} ${problem}.`);
    throw tooLarge();
  }
  return fd;
}

/** Imports from a descriptor that it then owns. */
async function importFrom(engine, stage, fd) {
  try {
    const { importArchive } = await loadImport();
    return publicProject(await importArchive(engine, fd, stage));
  } catch (error) {
    throw importFailure(error);
  }
}

export function transferRoutes(engine) {
  return [
    {
      method: 'GET',
      path: '/api/export',
      handler: async ({ query, res, cors }) => {
        const content = await projectContent(engine, query.get('projectId') ?? '');
        const { writeArchive } = await loadExport();
        // Built whole before the answer starts, so that a failure is an error and not a cut file.
        const stage = await makeStage(engine.dataDir);
        const file = path.join(stage, 'export.dadero');
        try {
          const bytes = await writeArchive(content, file, (id) => engine.images.originalPath(id), 0o600).catch(
            (error) => {
              throw writeFailure(error, engine, 'the engine data');
            },
          );
          res.writeHead(200, {
            ...cors,
            'Content-Type': 'application/zip',
            'Content-Length': bytes,
            'Cache-Control': 'no-store',
          });
          await pipeline(fs.createReadStream(file), res).catch(() => res.destroy());
        } finally {
          await removeStage(stage);
        }
        return { raw: true };
      },
    },
    {
      method: 'POST',
      path: '/api/export-file',
      schema: exportFileRequest,
      handler: async ({ body }) => {
        const content = await projectContent(engine, body.projectId);
        const { writeArchive } = await loadExport();
        const { destination } = body;
        await checkDestination(destination);
        const dir = path.dirname(destination);
        const temporary = path.join(dir, `.${path.basename(destination)}.${crypto.randomBytes(6).toString('hex')}.tmp`);
        try {
          const bytes = await writeArchive(content, temporary, (id) => engine.images.originalPath(id), 0o644);
          await fsp.rename(temporary, destination);
          await syncDir(dir);
          return { path: destination, bytes };
        } catch (error) {
          await fsp.rm(temporary, { force: true });
          throw writeFailure(error, engine, destination);
        }
      },
    },
    {
      method: 'POST',
      path: '/api/import',
      handler: async ({ req }) => {
        // Refused before a byte of it is read.
        if (Number(req.headers['content-length']) > LIMITS.upload) throw uploadTooLarge();
        const stage = await makeStage(engine.dataDir);
        try {
          const upload = path.join(stage, 'upload');
          await receiveUpload(req, upload).catch((error) => {
            throw importFailure(error);
          });
          return await importFrom(engine, stage, await openFd(upload, 'r'));
        } finally {
          await removeStage(stage);
        }
      },
    },
    {
      method: 'POST',
      path: '/api/import-file',
      schema: importFileRequest,
      handler: async ({ body }) => {
        const fd = await openSource(body.source);
        const stage = await makeStage(engine.dataDir).catch((error) => {
          fs.closeSync(fd);
          throw importFailure(error);
        });
        try {
          return await importFrom(engine, stage, fd);
        } finally {
          await removeStage(stage);
        }
      },
    },
  ];
}
