import { createStore, type StoreApi } from 'zustand/vanilla';
import { writeQuietly, type KeyValueStorage } from '../lib/storage';
import { initialTheme, type Theme } from '../theme/theme';

export type Page = 'library' | 'workspace' | 'connect';
export type DialogName = 'updates' | 'settings' | 'system';

export const PAGE_KEY = 'orvel.page';
export const DIRECTORY_KEY = 'orvel.directory';
export const THEME_KEY = 'orvel.theme';

/** At this width or less the directory starts closed, whatever was stored. */
export const NARROW_START_WIDTH = 900;

export interface ShellData {
  page: Page;
  dialog: DialogName | null;
  sendList: string[] | null;
  transferring: boolean;
  opening: boolean;
  directoryOpen: boolean;
  theme: Theme;
  /** The one open disclosure (project switcher, workspace menu, zoom presets…), if any. */
  disclosure: string | null;
}

export interface ShellOperations {
  setPage(page: Page): void;
  toggleDirectory(): void;
  toggleTheme(): void;
  set(
    patch: Partial<
      Pick<ShellData, 'dialog' | 'sendList' | 'transferring' | 'opening' | 'disclosure'>
    >,
  ): void;
}

export type ShellState = ShellData & ShellOperations;
export type ShellStore = StoreApi<ShellState>;

export interface ShellStart {
  storage: KeyValueStorage;
  windowWidth: number;
  prefersLight: boolean;
}

export function initialShell({ storage, windowWidth, prefersLight }: ShellStart): ShellData {
  const page = storage.read(PAGE_KEY);
  return {
    page: page === 'workspace' || page === 'connect' ? page : 'library',
    dialog: null,
    sendList: null,
    transferring: false,
    opening: false,
    directoryOpen: storage.read(DIRECTORY_KEY) !== 'closed' && windowWidth > NARROW_START_WIDTH,
    theme: initialTheme(storage.read(THEME_KEY), prefersLight),
    disclosure: null,
  };
}

export function createShellStore(start: ShellStart): ShellStore {
  const { storage } = start;
  return createStore<ShellState>()((set, get) => ({
    ...initialShell(start),
    setPage(page) {
      set({ page });
      writeQuietly(storage, PAGE_KEY, page);
    },
    toggleDirectory() {
      const directoryOpen = !get().directoryOpen;
      set({ directoryOpen });
      writeQuietly(storage, DIRECTORY_KEY, directoryOpen ? 'open' : 'closed');
    },
    toggleTheme() {
      set({ theme: get().theme === 'dark' ? 'light' : 'dark' });
    },
    set(patch) {
      set(patch);
    },
  }));
}
