import { lazy, Suspense, type ComponentType } from 'react';

/**
 * A view whose code loads the first time it is shown, so the first paint does not wait for it.
 * Until its chunk has arrived the slot renders nothing, as an empty slot always does.
 */
export function lazySlot<P extends object>(
  load: () => Promise<ComponentType<P>>,
): ComponentType<P> {
  const View = lazy(() => load().then((component) => ({ default: component })));
  return function Slot(props: P) {
    return (
      <Suspense fallback={null}>
        <View {...props} />
      </Suspense>
    );
  };
}
