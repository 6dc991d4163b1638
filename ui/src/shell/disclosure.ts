import { useCallback, useEffect, useRef, type RefObject } from 'react';
import { shellStore, useShell } from './store';

/**
 * A disclosure (menu or list) that the shell tracks, so that Escape can close whichever is
 * open and a press outside it closes it. Escape inside it also hands focus back to the button
 * that opened it, and moving focus out of it with Tab closes it, so keyboard users never lose
 * their place or leave a menu open behind them.
 */
export function useDisclosure(name: string, root: RefObject<HTMLElement | null>) {
  const trigger = useRef<HTMLButtonElement>(null);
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
    const element = root.current;
    if (!open || !element) return;
    const onPress = (event: PointerEvent) => {
      if (!element.contains(event.target as Node)) close();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Tab') {
        // Tab past the last control leaves the page, which no focus event names: look after it.
        setTimeout(() => {
          if (!element.contains(document.activeElement)) close();
        });
        return;
      }
      if (event.key !== 'Escape') return;
      // Ours alone: the shell's Escape would otherwise go on to close a panel as well.
      event.stopPropagation();
      close();
      trigger.current?.focus();
    };
    // Focus going nowhere (the window losing it) keeps the menu; focus elsewhere closes it.
    const onFocusOut = (event: FocusEvent) => {
      const next = event.relatedTarget as Node | null;
      if (next && !element.contains(next)) close();
    };
    document.addEventListener('pointerdown', onPress, true);
    element.addEventListener('keydown', onKey);
    element.addEventListener('focusout', onFocusOut);
    return () => {
      document.removeEventListener('pointerdown', onPress, true);
      element.removeEventListener('keydown', onKey);
      element.removeEventListener('focusout', onFocusOut);
    };
  }, [open, root, close]);

  return { open, toggle, close, trigger };
}
