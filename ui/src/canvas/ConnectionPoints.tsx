/**
 * A node's two connection points, incoming on the left and outgoing on the right. Connections
 * are placed from the points declared on the node, so these are marks alone: they carry none of
 * the classes by which the canvas component would measure them each time a node appears.
 */
export function ConnectionPoints() {
  return (
    <>
      <div className="connection-point incoming" />
      <div className="connection-point outgoing" />
    </>
  );
}
