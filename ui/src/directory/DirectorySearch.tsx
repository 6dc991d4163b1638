import { Search, X } from 'lucide-react';
import { useRef } from 'react';
import { useWorkspace, workspaceStore } from '../workspace';

/** The canvas search text, shared with the workspace bar's search field. */
export function DirectorySearch() {
  const search = useWorkspace((state) => state.search);
  const input = useRef<HTMLInputElement>(null);
  const setSearch = (value: string) => workspaceStore.getState().update({ search: value });
  return (
    <label className="search-field directory-search">
      <Search className="search-field-icon" aria-hidden />
      <input
        ref={input}
        type="search"
        aria-label="Filter Screens"
        placeholder="Filter Screens"
        value={search}
        spellCheck={false}
        autoComplete="off"
        onChange={(event) => setSearch(event.target.value)}
      />
      {search && (
        <button
          type="button"
          className="search-field-clear"
          aria-label="Clear Filter"
          onClick={() => {
            setSearch('');
            input.current?.focus();
          }}
        >
          <X aria-hidden />
        </button>
      )}
    </label>
  );
}
