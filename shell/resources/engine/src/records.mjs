// Public shapes of stored records: internal bookkeeping stays inside the engine.

export function publicRecord(record) {
  if (!record) return record;
  const copy = { ...record };
  delete copy.seq;
  return copy;
}

/** A project as shown: records stored before settings had revisions count as revision 0. */
export function publicProject(project) {
  const record = publicRecord(project);
  record.configRevision ??= 0;
  return record;
}

export const OUTPUT_IN_SNAPSHOT = 4096;

/** Jobs carry only the tail of their output in lists; the full text is at /output/. */
export function publicJob(job) {
  const record = publicRecord(job);
  if (typeof record.output === 'string' && record.output.length > OUTPUT_IN_SNAPSHOT) {
    record.output = `…${record.output.slice(-OUTPUT_IN_SNAPSHOT)}`;
  }
  return record;
}

export const nowIso = () => new Date().toISOString();
