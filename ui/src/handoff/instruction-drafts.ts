import type { DraftStorage } from '../screen-panel/draft-storage';

const key = (projectId: string) => `orvel.send-instruction.${projectId}`;

/** The send dialog's unsent instruction, kept per project until a send succeeds. */
export function instructionDrafts(storage: DraftStorage) {
  return {
    read: (projectId: string) => storage.read(key(projectId)) ?? '',
    write: (projectId: string, text: string) => storage.write(key(projectId), text),
    remove: (projectId: string) => storage.remove(key(projectId)),
  };
}

export type InstructionDrafts = ReturnType<typeof instructionDrafts>;
