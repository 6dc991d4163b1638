import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// Folders that hold a system, or many projects, but never one: connecting one
// would walk thousands of files and could write a configuration where none belongs.
const SYSTEM_FOLDERS = new Set([
  '/bin',
  '/boot',
  '/etc',
  '/home',
  '/lib',
  '/lib32',
  '/lib64',
  '/media',
  '/mnt',
  '/opt',
  '/root',
  '/run',
  '/sbin',
  '/srv',
  '/tmp',
  '/usr',
  '/usr/local',
  '/var',
  '/var/tmp',
  '/Applications',
  '/Library',
  '/System',
  '/Users',
  '/Volumes',
  '/private',
  '/private/tmp',
  '/private/var',
]);
const PSEUDO_FILE_SYSTEMS = ['/dev', '/proc', '/sys'];

function real(folder) {
  try {
    return fs.realpathSync(folder);
  } catch {
    return folder;
  }
}

/** Why a resolved folder cannot be a project folder, in words for the user, or null when it can. */
export function whyNotProjectFolder(folder, { home = os.homedir(), temp = os.tmpdir() } = {}) {
  if (folder === path.parse(folder).root) return "the file system's root";
  if (folder === real(home)) return 'your home folder';
  if (SYSTEM_FOLDERS.has(folder) || folder === real(temp)) return 'a system folder';
  if (PSEUDO_FILE_SYSTEMS.some((top) => folder === top || folder.startsWith(`${top}/`))) return 'a system folder';
  return null;
}
