import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { ENGINE_DIR, waitFor } from './engine.mjs';
import { makeProject } from './fixtures.mjs';

const REPO = path.resolve(ENGINE_DIR, '..', '..', '..');
export const LAUNCHER = path.join(REPO, 'build', 'Quendry.app', 'Contents', 'MacOS', 'preview-launcher');
export const FIXTURE_APP = path.join(
  REPO,
  'build',
  'launcher',
  'tests',
  'Fixture.app',
  'Contents',
  'MacOS',
  'FixtureApp',
);
const BUILD = path.join(path.dirname(fileURLToPath(import.meta.url)), 'native-build.mjs');

/** Why the tests that need the real launcher cannot run, or false. */
export const launcherMissing =
  !fs.existsSync(LAUNCHER) || !fs.existsSync(FIXTURE_APP)
    ? `the preview launcher and its fixture app are not built (${LAUNCHER}); run scripts/build`
    : false;

/** A project whose native preview build makes an app in the given mode (see native-build.mjs). */
export function makeNativeProject(mode, { target = 'macos', timeoutSeconds = 60 } = {}) {
  const root = makeProject({
    nativePreview: { build: { program: process.execPath, args: [BUILD, FIXTURE_APP], timeoutSeconds }, target },
  });
  setMode(root, mode);
  return root;
}

export const setMode = (root, mode) => fs.writeFileSync(path.join(root, 'native-mode'), `${mode}\n`);

export const builds = (root) =>
  fs
    .readFileSync(path.join(root, 'out', 'builds'), 'utf8')
    .trim()
    .split('\n');

export async function nativeRecord(engine, projectId) {
  const { json } = await engine.api('GET', `/workspace?projectId=${encodeURIComponent(projectId)}`);
  return { record: json.nativePreviews.find((entry) => entry.projectId === projectId), screens: json.screens };
}

export async function waitForPhase(engine, projectId, phase, check = () => true) {
  return waitFor(
    async () => {
      const found = await nativeRecord(engine, projectId);
      return found.record?.phase === phase && check(found.record) ? found : null;
    },
    { timeoutMs: 30000, what: `native preview phase ${phase}` },
  );
}

function processState(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat[stat.lastIndexOf(')') + 2];
  } catch {
    return null;
  }
}

/** Preview apps running from the engine's generation folders in a data directory, by pid, with their executables. */
export function appsUnder(dataDir) {
  const found = [];
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let exe;
    try {
      exe = fs.readlinkSync(`/proc/${name}/exe`);
    } catch {
      continue;
    }
    if (exe.startsWith(`${dataDir}/`) && processState(name) !== 'Z') found.push({ pid: Number(name), exe });
  }
  return found;
}

export const environmentOf = (pid) => fs.readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').filter(Boolean);
