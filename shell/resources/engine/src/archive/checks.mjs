// Every rule a Devaroruv must pass before anything of it is stored: entry names
// and kinds, sizes as they inflate, and the records it carries. A file that
// fails one is refused whole with a plain message.
import { ApiFailure } from '../errors.mjs';
import { projectConfig } from '../schemas.mjs';
import { text, number, boolean, oneOf, literal, list, nullable, optional, object } from '../validate.mjs';

const MiB = 1024 * 1024;
const GiB = 1024 * MiB;

export const LIMITS = {
  upload: 2 * GiB,
  entries: 100_000,
  json: 64 * MiB,
  image: 64 * MiB,
  total: 4 * GiB,
  // Up to this many inflated bytes an entry may inflate at any ratio.
  ratioFreeBytes: MiB,
  ratio: 100,
};

export const MANIFEST = 'devaroruv.json';
export const RECORD_FILES = ['project.json', 'captures.json', 'comments.json', 'positions.json'];

/** The failure an unsafe or invalid file is answered with. */
export const refused = (reason, status = 400) => new ApiFailure(status, `This file cannot be imported: ${reason}.`);

const shown = (name) => JSON.stringify(name.length > 80 ? `${name.slice(0, 80)}…` : name);

/** Why an entry name may not be read, or null. Names are only looked up, never made into paths. */
export function nameProblem(name) {
  if (name === '') return 'an entry has no name';
  // eslint-disable-next-line no-control-regex
  if (/[\u0000-\u001f\u007f]/.test(name)) return `the entry name ${shown(name)} holds control characters`;
  if (name.includes('\\')) return `the entry name ${shown(name)} holds a backslash`;
  if (name.startsWith('/')) return `the entry name ${shown(name)} is an absolute path`;
  if (/^[A-Za-z]:/.test(name)) return `the entry name ${shown(name)} begins with a drive`;
  if (name.split('/').includes('..')) return `the entry name ${shown(name)} leads out of the file with ".."`;
  return null;
}

const S_IFMT = 0o170000;
const S_IFLNK = 0o120000;

/** Why an entry (its central directory record) may not be read, or null. */
export function entryProblem(entry, name) {
  if (((entry.externalFileAttributes >>> 16) & S_IFMT) === S_IFLNK) {
    return `${shown(name)} is a symbolic link`;
  }
  if (entry.generalPurposeBitFlag & 1) return `${shown(name)} is encrypted`;
  if (entry.compressionMethod !== 0 && entry.compressionMethod !== 8) {
    return `${shown(name)} is compressed with method ${entry.compressionMethod}; only stored and deflated entries are read`;
  }
  return null;
}

// What the macOS archiver adds beside a zipped folder: resource forks, never read.
const MAC_METADATA = '__MACOSX/';

/**
 * Where the content starts: "" when the manifest is at the top, else the one
 * top-level folder that holds every entry (the macOS archiver's metadata
 * aside) and the manifest. Null when neither.
 */
export function contentPrefix(names) {
  if (names.includes(MANIFEST)) return '';
  const content = names.filter((name) => !name.startsWith(MAC_METADATA));
  const first = content[0]?.split('/')[0];
  if (!first || !content.every((name) => name.startsWith(`${first}/`))) return null;
  return content.includes(`${first}/${MANIFEST}`) ? `${first}/` : null;
}

/**
 * Counts the bytes of one entry as they inflate, against its limit, the
 * total and the ratio bound. Answers add(count) which throws once past a bound.
 */
export function inflateCounter({ name, limit, storedBytes, total }) {
  let inflated = 0;
  return (count) => {
    inflated += count;
    total.bytes += count;
    if (inflated > limit) throw refused(`${shown(name)} is larger than ${limit / MiB} MiB`, 413);
    if (total.bytes > LIMITS.total) throw refused(`its content is larger than ${LIMITS.total / GiB} GiB`, 413);
    if (inflated > LIMITS.ratioFreeBytes && inflated > LIMITS.ratio * storedBytes) {
      throw refused(`${shown(name)} inflates to more than ${LIMITS.ratio} times its stored size`);
    }
  };
}

const id = () => text({ min: 1, max: 200 });
const time = () => text({ min: 1, max: 64 });
const label = () => text({ max: 200 });

const manifestSchema = object({ format: literal('devaroruv'), version: number(), exportedAt: time() });

const projectSchema = object({ name: text({ min: 1, max: 1000 }), createdAt: time(), config: projectConfig });

const captureSchema = object({
  id: id(),
  screenId: id(),
  stateId: id(),
  changed: optional(boolean(), false),
  createdAt: time(),
  previousId: optional(nullable(id()), null),
  sourceRevision: optional(text({ max: 200 }), ''),
  platform: optional(label(), 'ios'),
  device: optional(label(), ''),
  deviceName: optional(label()),
  locale: optional(label(), 'en-US'),
  file: text({ min: 1, max: 1000 }),
});

const commentSchema = object({
  id: id(),
  screenId: id(),
  stateId: id(),
  captureId: optional(nullable(id()), null),
  sourceRevision: optional(nullable(text({ max: 128 })), null),
  body: text({ min: 1, max: 10000, trim: true }),
  pin: optional(nullable(object({ x: number({ min: 0, max: 1 }), y: number({ min: 0, max: 1 }) })), null),
  status: oneOf(['draft', 'sent', 'in-progress', 'ready', 'resolved']),
  createdAt: time(),
});

const positionSchema = object({ screenId: id(), x: number(), y: number() });

/** Parses one JSON entry's bytes against its schema; throws the refusal naming the entry and field. */
function parseEntry(file, bytes, schema) {
  let raw;
  try {
    raw = JSON.parse(bytes.toString('utf8'));
  } catch (error) {
    throw refused(`${file} is not valid JSON (${error.message})`);
  }
  const { value, issue } = schema(raw, []);
  if (issue) throw refused(issue.path ? `${file}: ${issue.path}: ${issue.message}` : `${file} ${issue.message}`);
  return value;
}

/** The manifest's content, or the refusal for a file that is not a Devaroruv of a version this engine reads. */
export function checkManifest(bytes) {
  const manifest = parseEntry(MANIFEST, bytes, manifestSchema);
  if (manifest.version !== 1)
    throw refused(`it is a Devaroruv of version ${manifest.version}, and this engine reads version 1`);
  return manifest;
}

function unique(records, file, key = 'id') {
  const seen = new Set();
  records.forEach((record, i) => {
    if (seen.has(record[key])) throw refused(`${file}: ${i}.${key}: repeats ${shown(record[key])}`);
    seen.add(record[key]);
  });
}

/**
 * Checks the records of a Devaroruv ({project, captures, comments, positions}
 * as bytes) against each other: known screens and states, references within
 * the file, one image per capture. Answers them with defaults filled in.
 */
export function checkRecords(bytes) {
  const project = parseEntry('project.json', bytes.project, projectSchema);
  const captures = parseEntry('captures.json', bytes.captures, list(captureSchema));
  const comments = parseEntry('comments.json', bytes.comments, list(commentSchema));
  const positions = parseEntry('positions.json', bytes.positions, list(positionSchema));
  const states = new Map(project.config.screens.map((s) => [s.id, new Set(s.states.map((state) => state.id))]));
  const knownState = (file, i, record) => {
    if (!states.has(record.screenId))
      throw refused(`${file}: ${i}.screenId: the screen ${shown(record.screenId)} is not in project.json`);
    if (record.stateId !== undefined && !states.get(record.screenId).has(record.stateId)) {
      throw refused(
        `${file}: ${i}.stateId: ${shown(record.stateId)} is not a state of the screen ${shown(record.screenId)}`,
      );
    }
  };
  unique(captures, 'captures.json');
  unique(captures, 'captures.json', 'file');
  const earlier = new Map();
  captures.forEach((capture, i) => {
    knownState('captures.json', i, capture);
    if (capture.previousId !== null) {
      const previous = earlier.get(capture.previousId);
      if (!previous || previous.screenId !== capture.screenId || previous.stateId !== capture.stateId) {
        throw refused(
          `captures.json: ${i}.previousId: ${shown(capture.previousId)} is not an earlier capture of the same screen state`,
        );
      }
    }
    earlier.set(capture.id, capture);
  });
  unique(comments, 'comments.json');
  comments.forEach((comment, i) => {
    knownState('comments.json', i, comment);
    if (comment.captureId !== null && !earlier.has(comment.captureId)) {
      throw refused(`comments.json: ${i}.captureId: ${shown(comment.captureId)} is not a capture in this file`);
    }
  });
  unique(positions, 'positions.json', 'screenId');
  positions.forEach((position, i) => knownState('positions.json', i, position));
  return { project, captures, comments, positions };
}

/** Why an image entry's first bytes are not an acceptable PNG, or null. */
export { pngHeader } from '../images/png-limits.mjs';
