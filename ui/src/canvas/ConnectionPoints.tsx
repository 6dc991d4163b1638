/**
 * A node's two connection points, incoming on the left and outgoing on the right. Connections
 * are placed from the points declared on the node; these elements are only what the canvas
 * component measures each time a node appears (it finds them by the `target` and `source`
 * classes and their side). Plain elements rather than the component's own handles, which
 * would add two store-subscribed components to every card that comes into view.
 */
export function ConnectionPoints() {
  return (
    <>
      <div className="connection-point target" data-handlepos="left" />
      <div className="connection-point source" data-handlepos="right" />
    </>
  );
}
