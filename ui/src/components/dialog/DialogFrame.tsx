import { X } from 'lucide-react';
import {
  useEffect,
  useId,
  useLayoutEffect,
  useRef,
  type MouseEvent,
  type PointerEvent,
  type ReactNode,
} from 'react';
import { focusReturnTarget } from './focus-return';
import './dialog.css';

export interface DialogFrameProps {
  title: string;
  onClose(): void;
  wide?: boolean;
  children: ReactNode;
}

const WORKSPACE_MENU = 'button[aria-label="Workspace Menu"]';

/**
 * Every dialog's frame: a modal named by its title. Escape and a click on the backdrop ask the
 * owner to close; the frame never closes itself, so a dialog mid-request stays until its owner says.
 */
export function DialogFrame({ title, onClose, wide = false, children }: DialogFrameProps) {
  const ref = useRef<HTMLDialogElement>(null);
  const titleId = useId();
  const closeRef = useRef(onClose);
  useLayoutEffect(() => {
    closeRef.current = onClose;
  });

  useLayoutEffect(() => {
    const dialog = ref.current;
    if (!dialog) return;
    // A menu entry that opened the dialog is gone by now, which leaves focus on the body.
    const active = document.activeElement;
    const opener = active instanceof HTMLElement && active !== document.body ? active : null;
    if (!dialog.open) dialog.showModal();
    return () => {
      if (dialog.open) dialog.close();
      const menu = () => document.querySelector<HTMLElement>(WORKSPACE_MENU);
      focusReturnTarget(opener, menu())?.focus();
      // The page that held the opener may go in the same update (a hand-off that opens the
      // workspace): once it has, focus left on nothing goes to the menu.
      queueMicrotask(() => {
        if (document.activeElement === document.body) menu()?.focus();
      });
    };
  }, []);

  useEffect(() => {
    const dialog = ref.current;
    if (!dialog) return;
    // The browser's own Escape close would end the dialog behind its owner's back.
    const onCancel = (event: Event) => {
      event.preventDefault();
      closeRef.current();
    };
    dialog.addEventListener('cancel', onCancel);
    return () => dialog.removeEventListener('cancel', onCancel);
  }, []);

  // A drag that starts in the content and ends on the backdrop (selecting text) is not a click on
  // the backdrop, though the browser sends its click to the dialog element.
  const pressedBackdrop = useRef(false);
  const onPointerDown = (event: PointerEvent<HTMLDialogElement>) => {
    pressedBackdrop.current = event.target === event.currentTarget;
  };
  const onBackdrop = (event: MouseEvent<HTMLDialogElement>) => {
    // The content fills the dialog box, so only a click on the backdrop lands on the element itself.
    const backdrop = pressedBackdrop.current && event.target === event.currentTarget;
    pressedBackdrop.current = false;
    if (backdrop) onClose();
  };

  return (
    <dialog
      ref={ref}
      className={wide ? 'dialog-frame dialog-frame-wide' : 'dialog-frame'}
      aria-modal="true"
      aria-labelledby={titleId}
      onPointerDown={onPointerDown}
      onClick={onBackdrop}
    >
      <div className="dialog-body">
        <header className="dialog-head">
          <h2 id={titleId} className="dialog-title">
            {title}
          </h2>
          <button
            type="button"
            className="button button-ghost button-icon"
            aria-label="Close Dialog"
            title="Close Dialog"
            onClick={onClose}
          >
            <X aria-hidden="true" />
          </button>
        </header>
        {children}
      </div>
    </dialog>
  );
}
