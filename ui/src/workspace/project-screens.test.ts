import { describe, expect, it } from 'vitest';
import { projectScreens } from './project-screens';
import { screenSchema } from './schemas';
import type { Screen } from './records';

// Each refresh parses a new snapshot: new arrays and new objects, even for what did not change.
const snapshot = (titles: Record<string, string>): Screen[] =>
  Object.entries(titles).map(([key, title]) => {
    const [projectId, id] = key.split('/');
    return screenSchema.parse({ id, projectId, title, group: 'Start' });
  });

describe('projectScreens', () => {
  it('hands every view one list, kept across refreshes until a screen of it changes', () => {
    const first = snapshot({ 'p/home': 'Home', 'p/menu': 'Menu', 'q/home': 'Other' });
    const list = projectScreens(first, 'p');
    expect(list.map((screen) => screen.id)).toEqual(['home', 'menu']);
    expect(projectScreens(first, 'p')).toBe(list);

    const same = snapshot({ 'p/home': 'Home', 'p/menu': 'Menu', 'q/home': 'Changed elsewhere' });
    expect(projectScreens(same, 'p')).toBe(list);
    expect(projectScreens(same, 'q')[0].title).toBe('Changed elsewhere');

    const renamed = snapshot({ 'p/home': 'Home', 'p/menu': 'Main Menu', 'q/home': 'Other' });
    const next = projectScreens(renamed, 'p');
    expect(next).not.toBe(list);
    expect(next[0]).toBe(list[0]);
    expect(next[1].title).toBe('Main Menu');
  });
});
