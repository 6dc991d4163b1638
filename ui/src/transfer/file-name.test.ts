import { describe, expect, it } from 'vitest';
import { exportFileName } from './file-name';

describe('exportFileName', () => {
  it.each([
    ['Trailhead', 'Trailhead.dadero'],
    ['', 'map.dadero'],
    [null, 'map.dadero'],
    ['Web/App', 'Web-App.dadero'],
    ['Line\nBreak\u0000\u007f', 'Line-Break--.dadero'],
    ['Café · Plans', 'Café · Plans.dadero'],
  ])('names %j as %j', (name, expected) => {
    expect(exportFileName(name)).toBe(expected);
  });
});
