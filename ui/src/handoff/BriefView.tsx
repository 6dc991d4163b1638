import { Check, Copy } from 'lucide-react';
import { useRef, useState } from 'react';

interface BriefViewProps {
  brief: string;
  copyLabel: string;
  /** The send dialog swaps its copy icon for a tick once copied. */
  tick?: boolean;
  onDone(): void;
}

async function copyText(text: string, area: HTMLTextAreaElement | null): Promise<void> {
  if (navigator.clipboard?.writeText) {
    try {
      await navigator.clipboard.writeText(text);
      return;
    } catch {
      // Some web views refuse the async clipboard outside a secure context; try the selection.
    }
  }
  area?.select();
  if (!area || !document.execCommand('copy')) throw new Error('The clipboard refused the brief.');
}

/** The engine's brief for a task handed on by hand, with a way to copy it whole. */
export function BriefView({ brief, copyLabel, tick, onDone }: BriefViewProps) {
  const area = useRef<HTMLTextAreaElement>(null);
  const [copied, setCopied] = useState(false);
  const [error, setError] = useState('');
  const copy = () => {
    copyText(brief, area.current).then(
      () => {
        setCopied(true);
        setError('');
      },
      () => setError('Select and copy the brief above.'),
    );
  };
  return (
    <>
      <div className="dialog-content">
        <textarea
          ref={area}
          className="handoff-brief"
          aria-label="Task Brief"
          readOnly
          value={brief}
          rows={16}
        />
        <p className="dialog-error" role="alert">
          {error}
        </p>
      </div>
      <footer className="dialog-footer">
        <span className="dialog-footer-note" />
        <button type="button" className="button" onClick={onDone}>
          Done
        </button>
        <button type="button" className="button button-primary" onClick={copy}>
          {tick && (copied ? <Check aria-hidden /> : <Copy aria-hidden />)}
          {copied ? 'Copied' : copyLabel}
        </button>
      </footer>
    </>
  );
}
