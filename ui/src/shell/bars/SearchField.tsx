import { Search, X } from 'lucide-react';
import type { RefObject } from 'react';
import { useWorkspace, workspaceStore } from '../../workspace';

export function SearchField({ inputRef }: { inputRef: RefObject<HTMLInputElement | null> }) {
  const search = useWorkspace((state) => state.search);
  const setSearch = (value: string) => workspaceStore.getState().update({ search: value });
  return (
    <label className="search-field">
      <Search className="search-field-icon" aria-hidden />
      <input
        ref={inputRef}
        type="search"
        aria-label="Search Screens"
        placeholder="Search"
        value={search}
        spellCheck={false}
        autoComplete="off"
        onChange={(event) => setSearch(event.target.value)}
      />
      {search ? (
        <button
          type="button"
          className="search-field-clear"
          aria-label="Clear Search"
          onClick={() => {
            setSearch('');
            inputRef.current?.focus();
          }}
        >
          <X aria-hidden />
        </button>
      ) : (
        <kbd className="kbd" aria-hidden>
          ⌘K
        </kbd>
      )}
    </label>
  );
}
