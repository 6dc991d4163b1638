import { defineConfig, type Plugin } from 'vitest/config';

// The faces that the first screen sets its text in: the sans text and the serif headings. Their
// files are fetched beside the script instead of after the first layout that needs them.
const FIRST_PAINT_FONTS = [/^geist-latin-wght-normal-/, /^instrument-serif-latin-400-normal-/];

function preloadFirstPaintFonts(): Plugin {
  return {
    name: 'quendry-preload-first-paint-fonts',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(_html, context) {
        const files = Object.keys(context.bundle ?? {});
        return FIRST_PAINT_FONTS.map((pattern) => {
          const file = files.find((name) => pattern.test(name.split('/').pop() ?? ''));
          if (!file) throw new Error(`No font file in the build matches ${pattern}.`);
          return {
            tag: 'link',
            attrs: {
              rel: 'preload',
              as: 'font',
              type: 'font/woff2',
              href: `/${file}`,
              crossorigin: '',
            },
            injectTo: 'head',
          };
        });
      },
    },
  };
}

export default defineConfig({
  plugins: [preloadFirstPaintFonts()],
  build: {
    outDir: 'dist',
    assetsDir: 'assets',
    // The desktop shell embeds every file; inlined assets would only hide fonts in CSS.
    assetsInlineLimit: 0,
    rolldownOptions: {
      onwarn(warning, warn) {
        // Icon modules carry a "use client" marker meant for server rendering, which we never do.
        if (warning.code === 'MODULE_LEVEL_DIRECTIVE') return;
        warn(warning);
      },
    },
  },
  test: {
    include: ['src/**/*.test.ts'],
  },
});
