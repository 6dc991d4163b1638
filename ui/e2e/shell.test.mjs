import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openInterface, startStack } from './harness.mjs';

const STAGE = { dark: 'rgb(11, 12, 14)', light: 'rgb(233, 233, 231)' };

describe('interface shell in Chromium against the real engine', () => {
  let stack;
  let demo;
  let second;

  before(async () => {
    stack = await startStack();
    [demo, second] = stack.projects;
  });

  after(async () => {
    await stack?.close();
  });

  it('loads under the content security policy with its bundled fonts', async () => {
    const { context, page, problems } = await openInterface(stack);
    try {
      await page.getByRole('button', { name: 'Open Project' }).waitFor();
      assert.equal(await page.title(), 'Quendry');
      const fonts = await page.evaluate(async () => {
        const families = [
          '13px Geist',
          '13px "Geist Mono"',
          '28px "Instrument Serif"',
          'italic 28px "Instrument Serif"',
        ];
        await Promise.all(families.map((family) => document.fonts.load(family)));
        return families.map((family) => document.fonts.check(family));
      });
      assert.deepEqual(fonts, [true, true, true, true]);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  it('goes from the library to the workspace and back, keeping the page across reloads', async () => {
    const { context, page, problems } = await openInterface(stack);
    try {
      const bar = page.getByRole('banner');
      await bar.getByRole('button', { name: 'Open Project' }).click();
      await bar.getByRole('button', { name: 'Quendry' }).waitFor();
      assert.equal(await bar.getByRole('button', { name: 'Open Project' }).count(), 0);
      await bar.getByRole('button', { name: 'Quendry' }).click();
      await bar.getByRole('button', { name: 'Open Project' }).waitFor();

      // The library's project cards are their own view; a stored workspace page opens the same way.
      await page.evaluate(() => localStorage.setItem('orvel.page', 'workspace'));
      await page.reload();
      const switcher = page.getByRole('button', { name: 'Choose Project' });
      await switcher.waitFor();
      assert.equal((await switcher.textContent()).trim(), demo.name);
      await page.getByRole('main', { name: 'Screenshot Archive' }).waitFor();

      await page.getByRole('button', { name: 'Library', exact: true }).click();
      await page.getByRole('button', { name: 'Open Project' }).waitFor();
      await page.reload();
      await page.getByRole('button', { name: 'Open Project' }).waitFor();
      assert.equal(await page.evaluate(() => localStorage.getItem('orvel.page')), 'library');
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  it('switches projects from the project switcher and keeps the workspace page', async () => {
    const { context, page, problems } = await openInterface(stack, {
      storage: { 'orvel.page': 'workspace' },
    });
    try {
      const switcher = page.getByRole('button', { name: 'Choose Project' });
      await switcher.click();
      await page.getByRole('button', { name: second.name, exact: true }).click();
      await page.waitForFunction(
        (name) =>
          document.querySelector('[aria-label="Choose Project"]')?.textContent?.trim() === name,
        second.name,
      );
      assert.equal(await switcher.getAttribute('aria-expanded'), 'false');
      assert.equal(await page.evaluate(() => localStorage.getItem('orvel.project')), second.id);
      assert.equal(await page.evaluate(() => localStorage.getItem('orvel.page')), 'workspace');

      await page.reload();
      await page.waitForFunction(
        (name) =>
          document.querySelector('[aria-label="Choose Project"]')?.textContent?.trim() === name,
        second.name,
      );
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  it('switches the theme everywhere at once and keeps it across reloads', async () => {
    const { context, page, problems } = await openInterface(stack, { colorScheme: 'light' });
    const look = () =>
      page.evaluate(() => ({
        theme: document.documentElement.dataset.theme,
        meta: document.querySelector('meta[name="theme-color"]')?.getAttribute('content'),
        stage: getComputedStyle(document.body).backgroundColor,
        stored: localStorage.getItem('orvel.theme'),
      }));
    try {
      await page.getByRole('button', { name: 'Use Dark Appearance' }).waitFor();
      assert.deepEqual(await look(), {
        theme: 'light',
        meta: '#E9E9E7',
        stage: STAGE.light,
        stored: 'light',
      });

      const toggle = page.getByRole('button', { name: 'Use Dark Appearance' });
      assert.equal(await toggle.getAttribute('title'), 'Dark Appearance');
      await toggle.click();
      await page.getByRole('button', { name: 'Use Light Appearance' }).waitFor();
      assert.deepEqual(await look(), {
        theme: 'dark',
        meta: '#0B0C0E',
        stage: STAGE.dark,
        stored: 'dark',
      });

      await page.reload();
      await page.getByRole('button', { name: 'Use Light Appearance' }).waitFor();
      assert.deepEqual(await look(), {
        theme: 'dark',
        meta: '#0B0C0E',
        stage: STAGE.dark,
        stored: 'dark',
      });

      // Without a marked theme the dark values apply.
      const unmarked = await page.evaluate(() => {
        delete document.documentElement.dataset.theme;
        return getComputedStyle(document.body).backgroundColor;
      });
      assert.equal(unmarked, STAGE.dark);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  it('handles Escape and Control/Command+K by the global key rules', async () => {
    const { context, page, problems } = await openInterface(stack, {
      storage: { 'orvel.page': 'workspace' },
    });
    try {
      const search = page.getByRole('searchbox', { name: 'Search Screens' });
      await search.waitFor();
      for (const shortcut of ['Control+k', 'Meta+k']) {
        await page.locator('body').click({ position: { x: 700, y: 500 } });
        await page.keyboard.press(shortcut);
        assert.equal(
          await search.evaluate((input) => input === document.activeElement),
          true,
          shortcut,
        );
      }

      const feedback = page.getByRole('button', { name: 'Feedback', exact: true });
      await feedback.click();
      assert.equal(await feedback.getAttribute('aria-pressed'), 'true');

      await search.fill('trail');
      await page.getByRole('button', { name: 'Clear Search' }).waitFor();
      await page.keyboard.press('Escape');
      assert.equal(
        await feedback.getAttribute('aria-pressed'),
        'true',
        'Escape in the search field',
      );

      const menuButton = page.getByRole('button', { name: 'Workspace Menu' });
      await menuButton.click();
      await page.getByRole('button', { name: 'Design System' }).waitFor();
      await page.keyboard.press('Escape');
      assert.equal(await page.getByRole('button', { name: 'Design System' }).count(), 0);
      assert.equal(
        await feedback.getAttribute('aria-pressed'),
        'true',
        'Escape closing the menu only',
      );

      await menuButton.click();
      await page
        .getByRole('main', { name: 'Screenshot Archive' })
        .click({ position: { x: 300, y: 300 } });
      assert.equal(
        await page.getByRole('button', { name: 'Design System' }).count(),
        0,
        'outside press',
      );

      await page.keyboard.press('Escape');
      assert.equal(await feedback.getAttribute('aria-pressed'), 'false');
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  it('starts with the directory closed at 900 pixels and open at 901', async () => {
    for (const [width, pressed] of [
      [900, 'false'],
      [901, 'true'],
    ]) {
      const { context, page } = await openInterface(stack, {
        width,
        storage: { 'orvel.page': 'workspace' },
      });
      try {
        const toggle = page.getByRole('button', { name: 'Toggle Screen Directory' });
        await toggle.waitFor();
        assert.equal(await toggle.getAttribute('aria-pressed'), pressed, `${width} pixels`);
      } finally {
        await context.close();
      }
    }
  });

  it('follows engine events: a new comment shows in the feedback count', async () => {
    const { context, page, problems } = await openInterface(stack, {
      storage: { 'orvel.page': 'workspace' },
    });
    try {
      const feedback = page.getByRole('button', { name: 'Feedback', exact: true });
      await feedback.waitFor();
      const count = async () => Number(await feedback.locator('.count').textContent());
      const before = await count();
      const screen = demo.config.screens[0];
      for (const body of [
        'The header clips on small phones.',
        'Use the brand yellow for the button.',
      ]) {
        const response = await stack.engine.api('/comments', {
          method: 'POST',
          body: JSON.stringify({
            projectId: demo.id,
            screenId: screen.id,
            stateId: screen.states?.[0]?.id ?? 'default',
            captureId: null,
            body,
            pin: null,
          }),
        });
        assert.equal(response.status, 200, await response.text());
        await page.waitForTimeout(600);
      }
      await page.waitForFunction(
        (expected) =>
          Number(document.querySelector('[aria-label="Feedback"] .count')?.textContent) ===
          expected,
        before + 2,
        { timeout: 5_000 },
      );
      assert.equal(await page.getByRole('alert').count(), 0);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
});
