import { useCallback, useEffect, type RefObject } from 'react';
import { shellStore, useShell } from './store';

/**
 * A disclosure (menu or list) that the shell tracks, so that Escape can close whichever is
 * open and a press outside it closes it.
 */
export function useDisclosure(name: string, root: RefObject<HTMLElement | null>) {
  const open = useShell((state) => state.disclosure === name);
  const close = useCallback(() => {
    if (shellStore.getState().disclosure === name) shellStore.getState().set({ disclosure: null });
  }, [name]);
  const toggle = useCallback(() => {
    shellStore
      .getState()
      .set({ disclosure: shellStore.getState().disclosure === name ? null : name });
  }, [name]);

  useEffect(() => {
    if (!open) return;
    const onPress = (event: PointerEvent) => {
      if (!root.current?.contains(event.target as Node)) close();
    };
    document.addEventListener('pointerdown', onPress, true);
    return () => document.removeEventListener('pointerdown', onPress, true);
  }, [open, root, close]);

  return { open, toggle, close };
}
