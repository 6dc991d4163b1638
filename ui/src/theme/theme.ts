export type Theme = 'dark' | 'light';

/** The `--stage` colour of each theme, which the window uses as its theme colour. */
export const THEME_COLOURS: Record<Theme, string> = { dark: '#0B0C0E', light: '#E9E9E7' };

export function initialTheme(stored: string | null, prefersLight: boolean): Theme {
  if (stored === 'dark' || stored === 'light') return stored;
  return prefersLight ? 'light' : 'dark';
}

/** Marks the root element and sets the theme-colour meta value. */
export function applyTheme(theme: Theme, doc: Document = document): void {
  doc.documentElement.dataset.theme = theme;
  let meta = doc.querySelector<HTMLMetaElement>('meta[name="theme-color"]');
  if (!meta) {
    meta = doc.createElement('meta');
    meta.name = 'theme-color';
    doc.head.append(meta);
  }
  meta.content = THEME_COLOURS[theme];
}
