import { describe, expect, it } from 'vitest';
import { latticeOpacity, LATTICES } from './grid';
import {
  bandOf,
  nearView,
  rangeFromZoom,
  regionTitleSize,
  stepIn,
  stepOut,
  thumbnailWidth,
  zoomFromRange,
  zoomReadout,
} from './zoom';

describe('zoom', () => {
  it.each([
    [0.015, 'Orvel'],
    [0.1199, 'Orvel'],
    [0.12, 'Region'],
    [0.2799, 'Region'],
    [0.28, 'Screens'],
    [0.6999, 'Screens'],
    [0.7, 'Detail'],
    [2, 'Detail'],
  ])('puts %f in the band %s', (zoom, band) => {
    expect(bandOf(zoom)).toBe(band);
  });

  it.each([
    [0.015, 0.07, 0.015],
    [0.07, 0.18, 0.015],
    [0.069, 0.18, 0.015], // within 2% of a stop counts as being on it
    [0.3, 0.42, 0.18],
    [0.42, 1, 0.18],
    [1, 2, 0.42],
    [1.5, 2, 1],
    [2, 2, 1],
  ])('steps from %f in to %f and out to %f', (zoom, into, outOf) => {
    expect(stepIn(zoom)).toBe(into);
    expect(stepOut(zoom)).toBe(outOf);
  });

  it('maps the readout and the range control', () => {
    expect(zoomReadout(0.015)).toBe('1.5%');
    expect(zoomReadout(2)).toBe('200%');
    expect(zoomReadout(0.4237)).toBe('42.4%');
    expect(rangeFromZoom(0.015)).toBeCloseTo(0, 9);
    expect(rangeFromZoom(2)).toBeCloseTo(1000, 9);
    expect(Math.round(rangeFromZoom(0.42))).toBe(681);
    expect(zoomFromRange(rangeFromZoom(0.42))).toBeCloseTo(0.42, 9);
    expect(zoomFromRange(0)).toBeCloseTo(0.015, 9);
  });

  it.each([
    [0.05, 2, 56],
    [0.2, 2, 300],
    [0.6, 2, 300],
    [1, 2, 600],
    [1.3, 2, 1200],
    [0.2, 0, 56], // no reported pixel ratio counts as 1
  ])('asks at zoom %f and pixel ratio %f for %i-pixel thumbnails', (zoom, ratio, width) => {
    expect(thumbnailWidth(zoom, ratio)).toBe(width);
  });

  it.each([
    [0.1, 250],
    [0.02, 750],
    [0.5, 144],
  ])('keeps region titles at zoom %f at %f world units', (zoom, size) => {
    expect(regionTitleSize(zoom)).toBeCloseTo(size, 9);
  });
});

describe('world grid', () => {
  const opacities = (zoom: number) =>
    LATTICES.map(({ spacing }) => Math.round(latticeOpacity(spacing, zoom) * 1000) / 1000);

  it.each([
    [1, [0.988, 1, 0.45, 0.45]],
    [0.18, [0, 0.902, 1, 0.45]],
    [0.015, [0, 0, 0.046, 1]],
  ])('fades the lattices at zoom %f to %o', (zoom, expected) => {
    expect(opacities(zoom)).toEqual(expected);
  });
});

describe('near view', () => {
  const card = { x: 1_000, y: 0, width: 236, height: 511 };
  const view = { width: 800, height: 600 };
  it.each([
    [[0, 0, 1], false], // its left edge 200 pixels right of the view
    [[-119, 0, 1], false], // 81 pixels right of it
    [[-121, 0, 1], true], // 79 pixels right of it
    [[0, 0, 0.5], true], // drawn from 500 to 618
    [[-500, -592, 1], false], // its bottom edge 81 pixels above the view
    [[-500, -590, 1], true], // 79 pixels above it
  ] as const)('at transform %o is %s', (transform, expected) => {
    expect(nearView(card, transform, view, 80)).toBe(expected);
  });
});
