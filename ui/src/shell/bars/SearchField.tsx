import type { RefObject } from 'react';
import { SearchBox } from '../../components/SearchBox';
import { useWorkspace, workspaceStore } from '../../workspace';

export function SearchField({ inputRef }: { inputRef: RefObject<HTMLInputElement | null> }) {
  const search = useWorkspace((state) => state.search);
  return (
    <SearchBox
      label="Search Screens"
      placeholder="Search"
      value={search}
      onChange={(value) => workspaceStore.getState().update({ search: value })}
      clearLabel="Clear Search"
      hint={
        <kbd className="kbd" aria-hidden>
          ⌘K
        </kbd>
      }
      inputRef={inputRef}
    />
  );
}
