/**
 * Keeps record objects across snapshots: the snapshot merge keeps a whole list only when nothing
 * in it changed, so one moved screen would otherwise hand every card a new screen object and
 * redraw them all. Records are matched by id and compared by their JSON text.
 */
export function createRecordKeeper<T extends { id: string }>() {
  let known = new Map<string, { text: string; record: T }>();
  let lastInput: readonly T[] | null = null;
  let lastOutput: T[] = [];

  return function keep(records: readonly T[]): T[] {
    if (records === lastInput) return lastOutput;
    const next = new Map<string, { text: string; record: T }>();
    let reused = records.length === lastOutput.length;
    const output = records.map((record, index) => {
      const text = JSON.stringify(record);
      const before = known.get(record.id);
      const kept = before && before.text === text ? before.record : record;
      next.set(record.id, { text, record: kept });
      if (kept !== lastOutput[index]) reused = false;
      return kept;
    });
    known = next;
    lastInput = records;
    if (!reused) lastOutput = output;
    return lastOutput;
  };
}
