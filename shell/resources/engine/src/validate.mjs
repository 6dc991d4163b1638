// Tiny schema combinators. A schema is a function (value, path) => {value} | {issue};
// the first issue wins so that an error message names one field plainly.

const ok = (value) => ({ value });
const bad = (path, message) => ({ issue: { path: path.join('.'), message } });

function describe(value) {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'a list';
  return typeof value === 'object' ? 'an object' : `a ${typeof value}`;
}

export const text =
  ({ min = 0, max = Infinity, trim = false } = {}) =>
  (value, path) => {
    if (typeof value !== 'string') return bad(path, `must be text, not ${describe(value)}`);
    const result = trim ? value.trim() : value;
    if (result.length < min) return bad(path, min === 1 ? 'must not be empty' : `must have at least ${min} characters`);
    if (result.length > max) return bad(path, `must have at most ${max} characters`);
    return ok(result);
  };

export const number =
  ({ min = -Infinity, max = Infinity, integer = false } = {}) =>
  (value, path) => {
    if (typeof value !== 'number' || !Number.isFinite(value))
      return bad(path, `must be a number, not ${describe(value)}`);
    if (integer && !Number.isInteger(value)) return bad(path, 'must be a whole number');
    if (value < min || value > max) return bad(path, `must be from ${min} to ${max}`);
    return ok(value);
  };

export const boolean = () => (value, path) =>
  typeof value === 'boolean' ? ok(value) : bad(path, `must be true or false, not ${describe(value)}`);

export const oneOf = (choices) => (value, path) =>
  choices.includes(value) ? ok(value) : bad(path, `must be one of ${choices.map((c) => JSON.stringify(c)).join(', ')}`);

export const literal = (expected) => (value, path) =>
  value === expected ? ok(value) : bad(path, `must be ${JSON.stringify(expected)}`);

export const list =
  (item, { min = 0, max = Infinity } = {}) =>
  (value, path) => {
    if (!Array.isArray(value)) return bad(path, `must be a list, not ${describe(value)}`);
    if (value.length < min) return bad(path, `must hold at least ${min} entr${min === 1 ? 'y' : 'ies'}`);
    if (value.length > max) return bad(path, `must hold at most ${max} entries`);
    const out = [];
    for (let i = 0; i < value.length; i += 1) {
      const result = item(value[i], [...path, i]);
      if (result.issue) return result;
      out.push(result.value);
    }
    return ok(out);
  };

export const nullable = (schema) => (value, path) => (value === null ? ok(null) : schema(value, path));

/** Marks a field as optional: absent (or undefined) gives the default, or leaves it out. */
export const optional = (schema, fallback) => {
  const wrapped = (value, path) => schema(value, path);
  wrapped.optional = true;
  wrapped.fallback = fallback;
  return wrapped;
};

/** Objects keep only the listed fields; unknown fields are dropped. */
export const object =
  (shape, { check } = {}) =>
  (value, path) => {
    if (value === null || typeof value !== 'object' || Array.isArray(value)) {
      return bad(path, `must be an object, not ${describe(value)}`);
    }
    const out = {};
    for (const [key, schema] of Object.entries(shape)) {
      const field = value[key];
      if (field === undefined) {
        if (!schema.optional) return bad([...path, key], 'is required');
        if (schema.fallback !== undefined) {
          out[key] = typeof schema.fallback === 'function' ? schema.fallback() : schema.fallback;
        }
        continue;
      }
      const result = schema(field, [...path, key]);
      if (result.issue) return result;
      out[key] = result.value;
    }
    if (check) {
      const issue = check(out);
      if (issue) return bad([...path, ...issue.path], issue.message);
    }
    return ok(out);
  };

/** Runs a schema; answers {ok, value} or {ok: false, error, path}. */
export function validate(schema, value) {
  const result = schema(value, []);
  if (result.issue) {
    const { path, message } = result.issue;
    return { ok: false, path, error: path ? `${path}: ${message}.` : `The request body ${message}.` };
  }
  return { ok: true, value: result.value };
}
