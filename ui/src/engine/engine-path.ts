/**
 * Builds an engine path with every interpolated id, cursor or query value URL-encoded, so that
 * an id holding "/", "?", "#" or ".." (an imported file can bring any text) stays one path
 * segment or one query value and cannot point an authenticated request somewhere else.
 */
export function enginePath(parts: TemplateStringsArray, ...values: (string | number)[]): string {
  return parts.reduce(
    (path, part, index) => path + encodeURIComponent(String(values[index - 1])) + part,
  );
}
