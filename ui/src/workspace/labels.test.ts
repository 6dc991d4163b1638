import { describe, expect, it } from 'vitest';
import { phaseLabel, relativeTime, selectedDrafts, statusLabel, titleCase } from './labels';
import type { Comment } from './records';

describe('titleCase', () => {
  it.each([
    ['sign_in_and_upFlow', 'Sign In and Up Flow'],
    ['signIn', 'Sign In'],
    ['in-progress', 'In-Progress'],
    ['checkout__summary', 'Checkout Summary'],
    ['and_more', 'and More'],
    ['Android', 'Android'],
    ['plans and offers', 'Plans and Offers'],
    ['2fa code', '2fa Code'],
    ['café au_lait', 'Café Au Lait'],
    ['élan', 'Élan'],
    ['réglages du_compte', 'Réglages Du Compte'],
    ['e\u0301tat', 'E\u0301tat'],
    ['ωmega øre', 'Ωmega Øre'],
    ['andé and_ändern', 'Andé and Ändern'],
    ['', ''],
  ])('%j becomes %j', (text, expected) => {
    expect(titleCase(text)).toBe(expected);
  });
});

describe('status labels', () => {
  it.each([
    ['in-progress', 'In Progress'],
    ['closed', 'Stopped'],
    ['captured', 'Captured'],
    ['needs_review', 'Needs Review'],
    ['toString', 'To String'],
  ])('statusLabel(%j) is %j', (status, label) => {
    expect(statusLabel(status)).toBe(label);
  });

  it('names a failed native build and otherwise uses the status label', () => {
    expect(phaseLabel('failed')).toBe('Build Failed');
    expect(phaseLabel('closed')).toBe('Stopped');
    expect(phaseLabel('launching')).toBe('Launching');
  });
});

describe('relativeTime', () => {
  const now = Date.parse('2026-03-05T12:00:00Z');
  const ago = (seconds: number) => new Date(now - seconds * 1000).toISOString();

  it.each([
    [undefined, 'No Capture'],
    ['', 'No Capture'],
    [ago(0), 'Just Now'],
    [ago(59), 'Just Now'],
    [ago(60), '1m Ago'],
    [ago(3_599), '59m Ago'],
    [ago(3_600), '1h Ago'],
    [ago(86_399), '23h Ago'],
    [ago(-600), 'Just Now'],
  ])('%j gives %j', (time, label) => {
    expect(relativeTime(time, now)).toBe(label);
  });

  it('shows the month and day from one day on', () => {
    const label = relativeTime(ago(86_400), now);
    expect(label).toBe(
      new Date(now - 86_400_000).toLocaleDateString('en-US', { month: 'short', day: 'numeric' }),
    );
    expect(label).toMatch(/^Mar \d$/);
  });
});

describe('selectedDrafts', () => {
  const comment = (id: string, status: Comment['status']): Comment => ({
    id,
    projectId: 'p',
    screenId: 's',
    stateId: 'default',
    captureId: null,
    sourceRevision: null,
    body: 'b',
    pin: null,
    status,
    createdAt: '2026-01-01T00:00:00Z',
  });

  it('keeps selected drafts in list order, at most 200', () => {
    const comments = Array.from({ length: 260 }, (_, i) => comment(`c${i}`, 'draft'));
    const selection = comments
      .slice(0, 250)
      .map((c) => c.id)
      .reverse();
    const result = selectedDrafts(comments, selection);
    expect(result).toHaveLength(200);
    expect(result[0]).toBe('c0');
    expect(result[199]).toBe('c199');
  });

  it('drops ticked comments that are no longer drafts', () => {
    const comments = [comment('a', 'draft'), comment('b', 'sent'), comment('c', 'draft')];
    expect(selectedDrafts(comments, ['c', 'b', 'a', 'zz'])).toEqual(['a', 'c']);
  });
});
