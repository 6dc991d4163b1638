/**
 * The name offered for an exported project. Imported names may hold a slash or control
 * characters, which no file name can; each becomes "-", and an empty name gives "map".
 */
export function exportFileName(projectName: string | null | undefined): string {
  // eslint-disable-next-line no-control-regex
  const base = (projectName ?? '').replace(/[/\u0000-\u001f\u007f]/g, '-');
  return `${base === '' ? 'map' : base}.dadero`;
}
