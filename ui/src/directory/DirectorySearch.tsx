import { SearchBox } from '../components/SearchBox';
import { useWorkspace, workspaceStore } from '../workspace';

/** The canvas search text, shared with the workspace bar's search field. */
export function DirectorySearch() {
  const search = useWorkspace((state) => state.search);
  return (
    <SearchBox
      label="Filter Screens"
      placeholder="Filter Screens"
      value={search}
      onChange={(value) => workspaceStore.getState().update({ search: value })}
      clearLabel="Clear Filter"
      className="directory-search"
    />
  );
}
