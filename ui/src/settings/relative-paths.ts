export const RELATIVE_PATHS_MESSAGE = 'Use Paths Relative to the Project Folder';

/** A path inside the project folder: not absolute, no drive prefix, no ".." part. */
export function isRelativePath(entry: string): boolean {
  if (entry.startsWith('/') || /^[A-Za-z]:/.test(entry)) return false;
  return !entry.split(/[\\/]/).includes('..');
}

/** The lists of the configuration that hold paths relative to the project folder. */
export const RELATIVE_LISTS = ['sourceRoots', 'sharedFiles'] as const;
export type RelativeList = (typeof RELATIVE_LISTS)[number];

/** The lists that hold an entry outside the project folder. */
export function listsOutsideProject(
  config: Record<RelativeList, readonly string[]>,
): RelativeList[] {
  return RELATIVE_LISTS.filter((list) => !config[list].every(isRelativePath));
}
