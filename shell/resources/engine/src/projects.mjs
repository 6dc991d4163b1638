import fs from 'node:fs';
import path from 'node:path';
import crypto from 'node:crypto';
import { badRequest, conflict, notFound } from './errors.mjs';
import { writeFileAtomic, writeFileAtomicSync } from './fsatomic.mjs';
import { projectConfig } from './schemas.mjs';
import { validate } from './validate.mjs';
import { detectConfig } from './detect.mjs';
import { whyNotProjectFolder } from './folders.mjs';
import { nowIso } from './records.mjs';
import { activityOps } from './activities.mjs';

export const CONFIG_FILE = path.join('.quendry', 'project.json');

export function requireProject(store, projectId) {
  const project = store.get('projects', projectId);
  if (!project) throw notFound('This project is not in the library. Refresh and try again.');
  return project;
}

export function projectList(store) {
  return [...store.values('projects')].sort((a, b) => a.seq - b.seq);
}

/** Reads and validates `.quendry/project.json`; null when the project has none. */
export function readProjectConfig(root) {
  const file = path.join(root, CONFIG_FILE);
  let text;
  try {
    text = fs.readFileSync(file, 'utf8');
  } catch (error) {
    if (error.code === 'ENOENT') return null;
    throw badRequest(`${CONFIG_FILE} could not be read: ${error.message}`);
  }
  let raw;
  try {
    raw = JSON.parse(text);
  } catch (error) {
    throw badRequest(`${CONFIG_FILE} is not valid JSON: ${error.message}`);
  }
  const checked = validate(projectConfig, raw);
  if (!checked.ok) throw badRequest(`${CONFIG_FILE} is not a valid project configuration: ${checked.error}`);
  return checked.value;
}

const configText = (config) => `${JSON.stringify(config, null, 2)}\n`;

export function writeProjectConfig(root, config) {
  writeFileAtomicSync(path.join(root, CONFIG_FILE), configText(config));
}

// Settings saves of a project, one at a time: the revision check, the file and the commit go together.
const saving = new Map();

function oneSaveAtATime(projectId, save) {
  const result = (saving.get(projectId) ?? Promise.resolve()).then(save);
  const done = result.catch(() => {});
  saving.set(projectId, done);
  done.then(() => saving.get(projectId) === done && saving.delete(projectId));
  return result;
}

/** The project with a changed configuration: its revision moves on, so that an editor opened before can tell. */
export function withConfig(project, config) {
  return { ...project, name: config.name, config, configRevision: (project.configRevision ?? 0) + 1 };
}

const STALE_SETTINGS = 'The project settings changed while you edited them. Close and reopen Project Settings.';

function resolveRoot(input) {
  if (!path.isAbsolute(input)) throw badRequest('root: Enter the absolute path of the project folder.');
  let real;
  try {
    real = fs.realpathSync(input);
  } catch {
    throw badRequest(`root: The folder ${input} does not exist.`);
  }
  if (!fs.statSync(real).isDirectory()) throw badRequest(`root: ${input} is not a folder.`);
  const why = whyNotProjectFolder(real);
  if (why) throw badRequest(`root: ${input} is ${why}; choose the folder of one app project.`);
  return real;
}

/**
 * Adds a project folder to the library, or answers the project already added
 * for it with its configuration read again. Without a configuration file the
 * inventory is detected from the source; once screens were found there, the
 * folder holds an app's source and the detection is written so that the user
 * can edit it. A folder without any is left untouched.
 */
export async function connectProject(engine, rootInput) {
  const { store } = engine;
  const root = resolveRoot(rootInput);
  let config = readProjectConfig(root);
  if (!config) {
    config = await detectConfig(root);
    if (config.screens.length > 0) {
      try {
        writeProjectConfig(root, config);
      } catch (error) {
        throw badRequest(`The detected configuration could not be written to ${CONFIG_FILE}: ${error.message}`);
      }
    }
  }
  const existing = projectList(store).find((project) => project.root === root);
  if (existing) {
    if (JSON.stringify(existing.config) !== JSON.stringify(config)) {
      const updated = withConfig(existing, config);
      store.commit([{ put: 'projects', record: updated }]);
      await engine.projectChanged(updated);
    }
    return store.get('projects', existing.id);
  }
  const project = {
    id: `p_${crypto.randomBytes(6).toString('hex')}`,
    name: config.name,
    root,
    imported: false,
    createdAt: nowIso(),
    config,
    configRevision: 1,
    seq: store.nextSeq(),
  };
  store.commit([
    { put: 'projects', record: project },
    ...activityOps(store, project.id, 'project', `Connected ${root}`),
  ]);
  await engine.projectChanged(project);
  return project;
}

/**
 * Saves an edited configuration to the project folder and the library. With
 * `configRevision`, the revision the editor started from, a configuration
 * changed since then is kept and the save refused.
 */
export function saveConfig(engine, projectId, config, configRevision) {
  return oneSaveAtATime(projectId, async () => {
    const { store } = engine;
    const project = requireProject(store, projectId);
    if (project.imported) throw conflict('Imported snapshots are read-only: their settings cannot be changed.');
    if (configRevision !== undefined && configRevision !== (project.configRevision ?? 0))
      throw conflict(STALE_SETTINGS);
    try {
      // Off the event loop: a large project's file takes a while to flush.
      await writeFileAtomic(path.join(project.root, CONFIG_FILE), configText(config));
    } catch (error) {
      throw conflict(`The configuration could not be written to ${CONFIG_FILE}: ${error.message}`);
    }
    // The file now holds this configuration, whatever else changed the record meanwhile.
    const updated = withConfig(requireProject(store, projectId), config);
    store.commit([
      { put: 'projects', record: updated },
      ...activityOps(store, projectId, 'config', 'Project settings saved'),
    ]);
    await engine.projectChanged(updated);
    return updated;
  });
}
