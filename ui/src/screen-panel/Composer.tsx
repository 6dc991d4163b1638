import { ArrowRight, Crosshair, MapPinOff } from 'lucide-react';
import type { RefObject } from 'react';
import { useStore, type StoreApi } from 'zustand';
import { useShallow } from 'zustand/react/shallow';
import type { Capture } from '../workspace/records';
import { hasContent } from './drafts';
import type { ScreenSession } from './screen-session';

interface ComposerProps {
  session: StoreApi<ScreenSession>;
  shown: Capture | null;
  previewRevision: string | null;
  textRef: RefObject<HTMLTextAreaElement | null>;
}

function markLabel(marking: boolean, pinned: boolean): string {
  if (marking) return 'Select a Point';
  return pinned ? 'Move Pin' : 'Mark Point';
}

/** Writes the state's comment: the text, an optional pin on the shown capture, and the post. */
export function Composer({ session, shown, previewRevision, textRef }: ComposerProps) {
  const { draft, marking, saving } = useStore(
    session,
    useShallow((state) => ({ draft: state.draft, marking: state.marking, saving: state.saving })),
  );
  const act = session.getState();
  const draftCapture = hasContent(draft) && draft.captureId !== shown?.id ? draft.captureId : null;

  return (
    <div className="composer">
      <h3 className="panel-heading">Add Feedback</h3>
      {(shown || draftCapture) && (
        <div className="composer-tools">
          {shown && (
            <button
              type="button"
              className="button button-ghost composer-tool"
              aria-pressed={marking}
              onClick={act.toggleMarking}
            >
              <Crosshair aria-hidden />
              {markLabel(marking, draft.pin !== null)}
            </button>
          )}
          {draftCapture && (
            <button
              type="button"
              className="button button-ghost composer-tool"
              onClick={() => act.choose(draftCapture)}
            >
              Draft Capture
              <ArrowRight aria-hidden />
            </button>
          )}
        </div>
      )}
      <textarea
        ref={textRef}
        className="composer-text"
        rows={3}
        aria-label="Comment"
        placeholder="What should change?"
        value={draft.body}
        onChange={(event) => act.type(event.target.value, shown, previewRevision)}
      />
      <div className="composer-actions">
        {draft.pin && (
          <button
            type="button"
            className="button button-ghost composer-tool"
            onClick={act.removePin}
          >
            <MapPinOff aria-hidden />
            Remove Pin
          </button>
        )}
        <button
          type="button"
          className="button button-primary composer-add"
          disabled={draft.body.trim() === '' || saving}
          onClick={() => void act.addComment()}
        >
          {saving ? 'Saving…' : 'Add Comment'}
        </button>
      </div>
    </div>
  );
}
