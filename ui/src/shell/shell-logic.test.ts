import { describe, expect, it } from 'vitest';
import { memoryStorage } from '../lib/storage';
import { captureEntry, type CaptureEntryInput } from './capture-entry';
import { escapeOutcome } from './keys';
import { initialShell } from './shell-store';

describe('captureEntry', () => {
  const idle: CaptureEntryInput = {
    nativeBuilding: false,
    opening: false,
    hasNativePreview: false,
    hasActiveJobs: false,
    hasCapture: false,
  };
  it.each<[string, Partial<CaptureEntryInput>, string, string, boolean]>([
    [
      'a launching native build beats a capture command',
      { nativeBuilding: true, hasCapture: true },
      'Building…',
      'none',
      true,
    ],
    ['opening', { opening: true, hasNativePreview: true }, 'Building…', 'none', true],
    ['native preview', { hasNativePreview: true }, 'Open Live Canvas', 'open-live-canvas', false],
    [
      'native preview with active jobs',
      { hasNativePreview: true, hasActiveJobs: true },
      'Open Live Canvas',
      'open-live-canvas',
      true,
    ],
    ['active jobs', { hasActiveJobs: true, hasCapture: true }, 'Capturing…', 'none', true],
    ['capture command', { hasCapture: true }, 'Capture Screens', 'capture', false],
    ['nothing set up', {}, 'Set Up Capture', 'set-up', false],
  ])('%s', (_name, input, label, action, disabled) => {
    expect(captureEntry({ ...idle, ...input })).toEqual({ label, action, disabled });
  });
});

describe('escapeOutcome', () => {
  const base = { disclosureOpen: false, modalOpen: false, typing: false, comparing: false };
  it.each([
    [{ disclosureOpen: true, comparing: true, typing: true }, 'close-disclosures'],
    [{ comparing: true }, 'end-comparison'],
    [{}, 'close-panel'],
    [{ typing: true, comparing: true }, 'ignore'],
    [{ modalOpen: true }, 'ignore'],
  ])('%j gives %s', (context, outcome) => {
    expect(escapeOutcome({ ...base, ...context })).toBe(outcome);
  });
});

describe('initialShell', () => {
  const start = (stored: Record<string, string>, windowWidth = 1440, prefersLight = false) =>
    initialShell({ storage: memoryStorage(stored), windowWidth, prefersLight });

  it.each([
    [{}, 'library'],
    [{ 'orvel.page': 'workspace' }, 'workspace'],
    [{ 'orvel.page': 'connect' }, 'connect'],
    [{ 'orvel.page': 'settings' }, 'library'],
  ])('opens the page from %j', (stored, page) => {
    expect(start(stored).page).toBe(page);
  });

  it.each([
    [{}, 900, false],
    [{}, 901, true],
    [{ 'orvel.directory': 'closed' }, 1440, false],
    [{ 'orvel.directory': 'open' }, 900, false],
    [{ 'orvel.directory': 'open' }, 1200, true],
  ])('with %j at %d pixels the directory open is %s', (stored, width, open) => {
    expect(start(stored, width).directoryOpen).toBe(open);
  });

  it.each([
    [{}, false, 'dark'],
    [{}, true, 'light'],
    [{ 'orvel.theme': 'dark' }, true, 'dark'],
    [{ 'orvel.theme': 'light' }, false, 'light'],
    [{ 'orvel.theme': 'sepia' }, false, 'dark'],
  ])('with %j and a light system preference %s the theme is %s', (stored, prefersLight, theme) => {
    expect(start(stored, 1440, prefersLight).theme).toBe(theme);
  });
});
