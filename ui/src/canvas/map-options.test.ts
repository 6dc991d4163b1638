import { afterEach, describe, expect, it, vi } from 'vitest';
import { memoryStorage } from '../lib/storage';
import {
  createViewportSaver,
  readMapOptions,
  readViewport,
  writeMapOptions,
  writeViewport,
} from './map-options';

describe('map options', () => {
  it.each([
    [undefined, { states: false, links: true, tool: 'Select' }],
    ['not json', { states: false, links: true, tool: 'Select' }],
    ['[]', { states: false, links: true, tool: 'Select' }],
    ['{"states":"yes","links":0,"tool":"Draw"}', { states: false, links: true, tool: 'Select' }],
    [
      '{"states":true,"links":false,"tool":"Comment"}',
      { states: true, links: false, tool: 'Comment' },
    ],
  ])('reads %s', (stored, expected) => {
    const storage = memoryStorage(stored === undefined ? {} : { 'orvel.map.p': stored });
    expect(readMapOptions(storage, 'p')).toEqual(expected);
  });

  it('writes what it reads back', () => {
    const storage = memoryStorage();
    writeMapOptions(storage, 'p', { states: true, links: false, tool: 'Pan' });
    expect(readMapOptions(storage, 'p')).toEqual({ states: true, links: false, tool: 'Pan' });
  });
});

describe('viewport', () => {
  afterEach(() => vi.useRealTimers());

  it.each([
    ['{"x":1,"y":2,"zoom":9,"layout":"regions-v1"}', false, { x: 1, y: 2, zoom: 2 }],
    ['{"x":1,"y":2,"zoom":0.5}', false, { x: 1, y: 2, zoom: 0.5 }],
    ['{"x":1,"y":2,"zoom":0.5}', true, null], // saved before the grid fallback
    ['{"x":1,"y":2,"zoom":0.5,"layout":"regions-v1"}', true, { x: 1, y: 2, zoom: 0.5 }],
    ['{"x":1,"y":null,"zoom":0.5}', false, null],
    ['{"x":1', false, null],
  ])('reads %s with grid fallback %s', (stored, fallback, expected) => {
    const storage = memoryStorage({ 'orvel.viewport.p': stored });
    expect(readViewport(storage, 'p', fallback)).toEqual(expected);
  });

  it('saves after 250 ms of quiet, restarting on every move, and at once on flush', () => {
    vi.useFakeTimers();
    const storage = memoryStorage();
    const saver = createViewportSaver((view) => writeViewport(storage, 'p', view));
    saver.moved({ x: 1, y: 1, zoom: 1 });
    vi.advanceTimersByTime(200);
    saver.moved({ x: 2, y: 2, zoom: 1 });
    vi.advanceTimersByTime(200);
    expect(storage.values.has('orvel.viewport.p')).toBe(false);
    vi.advanceTimersByTime(50);
    expect(JSON.parse(storage.values.get('orvel.viewport.p')!)).toEqual({
      x: 2,
      y: 2,
      zoom: 1,
      layout: 'regions-v1',
    });
    saver.moved({ x: 3, y: 3, zoom: 0.5 });
    saver.flush();
    expect(readViewport(storage, 'p', true)).toEqual({ x: 3, y: 3, zoom: 0.5 });
  });
});
