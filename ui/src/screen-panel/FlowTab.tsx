import { statusLabel, titleCase, workspaceStore, type ScreenLabel } from '../workspace';
import type { Edge, Screen } from '../workspace/records';

interface FlowTabProps {
  screen: Screen;
  edges: readonly Edge[];
  /** The project's screens and their labels, by screen id. */
  labels: ReadonlyMap<string, ScreenLabel>;
}

function FlowRow({
  edge,
  otherId,
  label,
}: {
  edge: Edge;
  otherId: string;
  label: ScreenLabel | undefined;
}) {
  const content = (
    <>
      <span className="flow-row-screen">
        {label && <span className="flow-row-code">{label.displayCode}</span>}
        <span className="flow-row-title">{label?.displayTitle ?? otherId}</span>
      </span>
      <span className="flow-row-action">
        {titleCase(edge.action)}
        {edge.condition && ` · ${edge.condition}`}
      </span>
      <span className="flow-row-evidence">{statusLabel(edge.evidence)}</span>
    </>
  );
  // A screen missing from the snapshot cannot be opened: selecting it would empty the panel.
  if (!label) return <li className="flow-row">{content}</li>;
  return (
    <li>
      <button
        type="button"
        className="flow-row"
        onClick={() => workspaceStore.getState().selectScreen(otherId)}
      >
        {content}
      </button>
    </li>
  );
}

function FlowSection({
  heading,
  edges,
  other,
  labels,
}: {
  heading: string;
  edges: readonly Edge[];
  other: (edge: Edge) => string;
  labels: ReadonlyMap<string, ScreenLabel>;
}) {
  if (edges.length === 0) return null;
  return (
    <section className="panel-section" aria-label={heading}>
      <h3 className="panel-heading">{heading}</h3>
      <ul className="flow-rows">
        {edges.map((edge) => (
          <FlowRow
            key={edge.id}
            edge={edge}
            otherId={other(edge)}
            label={labels.get(other(edge))}
          />
        ))}
      </ul>
    </section>
  );
}

/** Where the screen leads and where it is reached from, in configuration order. */
export function FlowTab({ screen, edges, labels }: FlowTabProps) {
  const leads = edges.filter((edge) => edge.from === screen.id);
  const comes = edges.filter((edge) => edge.to === screen.id);
  if (leads.length === 0 && comes.length === 0) return <p className="panel-note">No Connections</p>;
  return (
    <>
      <FlowSection heading="Leads To" edges={leads} other={(edge) => edge.to} labels={labels} />
      <FlowSection heading="Comes From" edges={comes} other={(edge) => edge.from} labels={labels} />
    </>
  );
}
