import { useEffect, type RefObject } from 'react';

/**
 * A busy button is disabled under the press that started the work, which drops the focus to the
 * page; once the work ends, the button takes it back, so that the keyboard stays in the dialog.
 */
export function useFocusAfterBusy(busy: boolean, button: RefObject<HTMLButtonElement | null>) {
  useEffect(() => {
    if (!busy && document.activeElement === document.body) button.current?.focus();
  }, [busy, button]);
}
