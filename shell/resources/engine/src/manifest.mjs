import fsp from 'node:fs/promises';
import path from 'node:path';
import { captureManifest } from './schemas.mjs';
import { validate } from './validate.mjs';

export const MANIFEST_FILE = 'manifest.json';

/**
 * Reads the manifest that a capture command wrote into its output folder and
 * checks it against the project: known screens and states, and image files that
 * stay inside the folder (symbolic links included). Answers {captures, edges}
 * with absolute `path`s, or {error}. Reads off the event loop: a manifest may
 * list thousands of images.
 */
export async function readManifest(outputDir, project) {
  const folder = await fsp.realpath(outputDir);
  let raw;
  try {
    raw = JSON.parse(await fsp.readFile(path.join(folder, MANIFEST_FILE), 'utf8'));
  } catch (error) {
    return {
      error:
        error.code === 'ENOENT'
          ? `The capture command wrote no ${MANIFEST_FILE} into ORVEL_CAPTURE_OUTPUT.`
          : `${MANIFEST_FILE} is not valid JSON: ${error.message}`,
    };
  }
  const checked = validate(captureManifest, raw);
  if (!checked.ok) return { error: `${MANIFEST_FILE}: ${checked.error}` };
  const screens = new Map(project.config.screens.map((screen) => [screen.id, screen]));
  const captures = [];
  for (const [i, entry] of checked.value.captures.entries()) {
    const where = `${MANIFEST_FILE}: captures.${i}`;
    const screen = screens.get(entry.screenId);
    if (!screen)
      return { error: `${where}.screenId: the screen ${JSON.stringify(entry.screenId)} is not in this project.` };
    if (!screen.states.some((state) => state.id === entry.stateId)) {
      return {
        error: `${where}.stateId: the state ${JSON.stringify(entry.stateId)} is not a state of ${entry.screenId}.`,
      };
    }
    let real;
    try {
      real = await fsp.realpath(path.resolve(folder, entry.file));
    } catch {
      return { error: `${where}.file: ${entry.file} does not exist.` };
    }
    if (!real.startsWith(folder + path.sep))
      return { error: `${where}.file: ${entry.file} lies outside the capture output folder.` };
    if (!(await fsp.stat(real)).isFile()) return { error: `${where}.file: ${entry.file} is not a file.` };
    captures.push({ ...entry, path: real });
  }
  return { captures, edges: checked.value.edges };
}

const EVIDENCE_RANK = { declared: 0, observed: 1, verified: 2 };

/** Merges reported edges into the configured ones; null when nothing changes. */
export function mergeEdges(configured, reported) {
  const edges = configured.map((edge) => ({ ...edge }));
  let changed = false;
  for (const edge of reported) {
    const known = edges.find((e) => e.id === edge.id);
    if (!known) {
      edges.push(edge);
      changed = true;
    } else if (EVIDENCE_RANK[edge.evidence] > EVIDENCE_RANK[known.evidence]) {
      known.evidence = edge.evidence;
      changed = true;
    }
  }
  return changed ? edges : null;
}
