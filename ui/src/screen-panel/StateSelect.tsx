import { titleCase, workspaceStore } from '../workspace';
import type { Screen } from '../workspace/records';

/** The screen's states by name; choosing one selects it for the panel and the canvas. */
export function StateSelect({ screen, selectedState }: { screen: Screen; selectedState: string }) {
  return (
    <label className="panel-field">
      <span className="panel-field-label">State</span>
      <select
        className="panel-select"
        value={selectedState}
        onChange={(event) =>
          workspaceStore.getState().update({ selectedState: event.target.value })
        }
      >
        {screen.states.map((state) => (
          <option key={state.id} value={state.id}>
            {titleCase(state.name)}
          </option>
        ))}
      </select>
    </label>
  );
}
