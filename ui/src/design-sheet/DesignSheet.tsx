import { MessageSquare, Send, X } from 'lucide-react';
import type { ReactNode } from 'react';
import { DialogFrame } from '../components/dialog';
import { SearchBox } from '../components/SearchBox';
import { CaptureImage } from '../images/CaptureImage';
import { useWorkspace } from '../workspace';
import './design-sheet.css';

const SURFACES = [
  ['--stage', 'Stage'],
  ['--surface', 'Surface'],
  ['--raised', 'Raised'],
  ['--field', 'Field'],
] as const;
const SIGNALS = [
  ['--accent', 'Selected'],
  ['--green', 'Updated'],
  ['--orange', 'Changed'],
  ['--red', 'Failed'],
] as const;
const CARD_STATES = ['Selected', 'Updated', 'Changed'] as const;
const SPACES = [4, 8, 12, 16, 24];
const RADII = [7, 8, 12, 14];
const HEIGHTS = [
  [28, 'Chip'],
  [32, 'Control'],
  [44, 'Dock'],
  [48, 'Bar'],
] as const;

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="sheet-section" aria-label={title}>
      <h3 className="dialog-label">{title}</h3>
      {children}
    </section>
  );
}

function Swatches({ tokens }: { tokens: readonly (readonly [string, string])[] }) {
  return (
    <ul className="sheet-swatches">
      {tokens.map(([token, caption]) => (
        <li key={token}>
          {/* The token itself, not its value: a theme switch recolours the swatch. */}
          <span className="sheet-swatch" style={{ background: `var(${token})` }} />
          <span className="sheet-caption">{caption}</span>
          <code className="sheet-token">{token}</code>
        </li>
      ))}
    </ul>
  );
}

/** The canvas's visual language as it stands in the current theme. */
export function DesignSheet({ onClose }: { onClose(): void }) {
  const firstCapture = useWorkspace((state) => state.data.captures[0]?.id ?? null);
  return (
    <DialogFrame title="Design System" onClose={onClose} wide>
      <div className="dialog-content">
        <p className="sheet-name">Zozer Eduda</p>
        <div className="sheet-grid">
          <Section title="Surfaces">
            <Swatches tokens={SURFACES} />
          </Section>
          <Section title="Signals">
            <Swatches tokens={SIGNALS} />
          </Section>
          <Section title="Type">
            <p className="sheet-type-display">Lesson</p>
            <p className="sheet-type-name">Lesson Chat</p>
            <p className="sheet-type-body">Geist 13 Medium</p>
            <code className="sheet-type-mono">D05 Geist Mono 11</code>
          </Section>
          <Section title="Controls">
            <div className="sheet-controls" inert>
              <button type="button" className="button button-primary">
                <Send aria-hidden />
                Send 3
              </button>
              <button type="button" className="button">
                Cancel
              </button>
              <button type="button" className="button button-ghost">
                <MessageSquare aria-hidden />
                Feedback
              </button>
              <button type="button" className="button button-ghost button-icon" aria-label="Close">
                <X aria-hidden />
              </button>
              <kbd className="kbd">⌘K</kbd>
              <SearchBox
                label="Filter Screens"
                placeholder="Filter Screens"
                value=""
                onChange={() => {}}
              />
            </div>
          </Section>
          <Section title="Card States">
            <ul className="sheet-cards">
              {CARD_STATES.map((state) => (
                <li key={state}>
                  <span className="sheet-card" data-mark={state}>
                    <CaptureImage captureId={firstCapture} thumbnail width={56} retryable={false} />
                  </span>
                  <span className="sheet-caption">{state}</span>
                </li>
              ))}
            </ul>
          </Section>
          <Section title="Spacing and Radius">
            <ul className="sheet-spaces">
              {SPACES.map((size) => (
                <li key={size}>
                  <span className="sheet-space" style={{ width: size, height: size }} />
                  <span className="sheet-caption">{size}</span>
                </li>
              ))}
            </ul>
            <ul className="sheet-spaces">
              {RADII.map((radius) => (
                <li key={radius}>
                  <span className="sheet-radius" style={{ borderRadius: radius }} />
                  <span className="sheet-caption">{radius}</span>
                </li>
              ))}
            </ul>
          </Section>
          <Section title="Heights">
            <ul className="sheet-heights">
              {HEIGHTS.map(([height, caption]) => (
                <li key={caption}>
                  <span className="sheet-height" style={{ height }} />
                  <span className="sheet-caption">{caption}</span>
                </li>
              ))}
            </ul>
          </Section>
        </div>
      </div>
    </DialogFrame>
  );
}
