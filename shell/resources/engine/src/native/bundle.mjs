import fsp from 'node:fs/promises';
import path from 'node:path';
import crypto from 'node:crypto';
import { plistString } from './plist.mjs';

// Real Info.plist files are small; a larger one is not read.
const MAX_PLIST_BYTES = 8 * 1024 * 1024;

async function readSmall(file) {
  try {
    const info = await fsp.stat(file);
    if (!info.isFile() || info.size > MAX_PLIST_BYTES) return null;
    return await fsp.readFile(file);
  } catch {
    return null;
  }
}

/** The bundle identifier of an app folder: Contents/Info.plist, or Info.plist at the top of an iOS app. */
export async function bundleIdentifier(app) {
  const plist =
    (await readSmall(path.join(app, 'Contents', 'Info.plist'))) ?? (await readSmall(path.join(app, 'Info.plist')));
  const identifier = plist && plistString(plist, 'CFBundleIdentifier');
  return identifier || null;
}

/** Checks the app that a build names; answers {error} when it cannot be opened. */
export async function checkApp(appPath) {
  if (typeof appPath !== 'string' || !path.isAbsolute(appPath) || path.extname(appPath) !== '.app') {
    return {
      error: 'The native build must write an absolute path to a .app folder as appPath in its output manifest.',
    };
  }
  const info = await fsp.stat(appPath).catch(() => null);
  if (!info?.isDirectory()) return { error: `The built app ${appPath} is not a folder.` };
  if (!(await bundleIdentifier(appPath))) return { error: 'The built application has no bundle identifier.' };
  return { error: null };
}

/**
 * Copies the built app, its links kept as they are, into a new generation folder under
 * `root`. An iOS app is wrapped the way the Mac opens one: Name.app/Wrapper/Name.app with a
 * WrappedBundle link to it. Answers {dir, bundle}: the folder and the bundle to open.
 */
export async function makeGeneration(root, appPath, target) {
  // A linked app is copied, not the link to it.
  const source = await fsp.realpath(appPath);
  const dir = path.join(root, `${Date.now()}-${crypto.randomBytes(4).toString('hex')}`);
  await fsp.mkdir(dir, { recursive: true, mode: 0o700 });
  const name = path.basename(appPath);
  const bundle = path.join(dir, name);
  const copy = (to) =>
    fsp.cp(source, to, { recursive: true, verbatimSymlinks: true, errorOnExist: true, force: false });
  try {
    if (target === 'ios-on-mac') {
      await copy(path.join(bundle, 'Wrapper', name));
      await fsp.symlink(path.join('Wrapper', name), path.join(bundle, 'WrappedBundle'));
    } else {
      await copy(bundle);
    }
  } catch (error) {
    await fsp.rm(dir, { recursive: true, force: true });
    throw error;
  }
  return { dir, bundle };
}
