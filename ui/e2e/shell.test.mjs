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

  it('serves keyboard users: focus comes back from menus, a visible ring, landmarks and headings', async () => {
    const { context, page, problems } = await openInterface(stack, { colorScheme: 'light' });
    try {
      await page.getByRole('button', { name: 'Open Project' }).waitFor();
      const outline = await page.evaluate(() => ({
        mains: document.querySelectorAll('main, [role="main"]').length,
        headings: [...document.querySelectorAll('h1')].map((heading) => heading.textContent),
      }));
      assert.deepEqual(outline, { mains: 1, headings: ['Library'] });

      // The ring against every colour it is drawn beside in the light theme.
      const contrasts = await page.evaluate(() => {
        const rgb = (colour) => {
          const probe = document.createElement('canvas').getContext('2d');
          probe.fillStyle = colour;
          probe.fillRect(0, 0, 1, 1);
          return [...probe.getImageData(0, 0, 1, 1).data.slice(0, 3)];
        };
        const luminance = (colour) => {
          const [r, g, b] = rgb(colour).map((value) => {
            const c = value / 255;
            return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
          });
          return 0.2126 * r + 0.7152 * g + 0.0722 * b;
        };
        const ratio = (a, b) => {
          const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
          return (light + 0.05) / (dark + 0.05);
        };
        const button = document.querySelector('.button-primary');
        button.focus({ focusVisible: true });
        const ring = getComputedStyle(button).outlineColor;
        const style = getComputedStyle(document.documentElement);
        return ['--surface', '--stage', '--accent', '--raised'].map((token) => [
          token,
          ratio(ring, style.getPropertyValue(token)),
        ]);
      });
      for (const [token, value] of contrasts) assert.ok(value >= 3, `${token}: ${value}`);

      await page.evaluate(() => localStorage.setItem('orvel.page', 'workspace'));
      await page.reload();
      for (const [name, item] of [
        ['Choose Project', 'Trailhead'],
        ['Workspace Menu', 'Design System'],
        ['Zoom Presets', 'Fit All'],
      ]) {
        const opener = page.getByRole('button', { name, exact: true });
        await opener.focus();
        await page.keyboard.press('Enter');
        const entry = page.getByRole('button', { name: item, exact: true });
        await entry.focus();
        await page.keyboard.press('Escape');
        await entry.waitFor({ state: 'detached' });
        assert.equal(await opener.evaluate((button) => button === document.activeElement), true);

        // Tab out of the open disclosure closes it.
        await page.keyboard.press('Enter');
        await entry.waitFor();
        await entry.focus();
        for (let i = 0; i < 20 && (await entry.count()) > 0; i += 1) {
          await page.keyboard.press('Tab');
        }
        assert.equal(await entry.count(), 0, `${name} closed by Tab`);
      }
      assert.equal(await page.locator('main').count(), 1);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  it('redraws nothing while refreshes bring nothing new for the project shown', async () => {
    // React tells a developer-tools hook of every commit; counting them counts every redraw.
    const countCommits = () => {
      window.commits = 0;
      window.lastCommitAt = 0;
      window.__REACT_DEVTOOLS_GLOBAL_HOOK__ = {
        supportsFiber: true,
        renderers: new Map(),
        inject: () => 1,
        onCommitFiberRoot() {
          window.commits += 1;
          window.lastCommitAt = performance.now();
        },
        onCommitFiberUnmount() {},
        onPostCommitFiberRoot() {},
        checkDCE() {},
      };
    };
    const { context, page, problems } = await openInterface(stack, {
      storage: { 'orvel.page': 'workspace', 'orvel.project': demo.id },
      init: countCommits,
    });
    try {
      await page.locator('.react-flow__node-screen').first().waitFor();
      await page.waitForFunction(() => performance.now() - window.lastCommitAt > 1_000, null, {
        polling: 100,
      });
      const before = await page.evaluate(() => window.commits);
      assert.ok(before > 0, 'the hook saw the first drawing');

      // Each change to the other project is an engine event, and a refresh whose answer for
      // the project shown holds the same lists.
      const screen = second.config.screens[0];
      for (let i = 0; i < 10; i += 1) {
        const refreshed = page.waitForResponse(
          (response) => response.url().includes('/api/workspace') && response.status() === 200,
        );
        const response = await stack.engine.api('/comments', {
          method: 'POST',
          body: JSON.stringify({
            projectId: second.id,
            screenId: screen.id,
            stateId: 'default',
            captureId: null,
            body: `Note ${i}`,
            pin: null,
          }),
        });
        assert.equal(response.status, 200, await response.text());
        await refreshed;
      }
      await page.evaluate(
        () => new Promise((done) => requestAnimationFrame(() => setTimeout(done))),
      );
      assert.equal(await page.evaluate(() => window.commits), before);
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
