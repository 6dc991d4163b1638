#!/usr/bin/env node
// Screenshots of every interface page in both themes, in Chromium against the real engine with
// the demo project, for looking at the product as a person would. Run `npm --prefix ui run build`
// first. Output: ui/screenshots/*.png (git-ignored).
//
// Usage: node scripts/screenshots.mjs

import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { openInterface, REPO, startStack } from "../ui/e2e/harness.mjs";

const OUT = join(REPO, "ui", "screenshots");

const VIEWS = [
  {
    name: "library",
    storage: { "orvel.page": "library" },
    ready: "Open Project",
  },
  { name: "connect", storage: { "orvel.page": "connect" }, ready: "Quendry" },
  {
    name: "workspace",
    storage: { "orvel.page": "workspace" },
    ready: "Choose Project",
  },
  {
    name: "workspace-menu",
    storage: { "orvel.page": "workspace" },
    ready: "Choose Project",
    press: "Workspace Menu",
  },
  {
    name: "project-switcher",
    storage: { "orvel.page": "workspace" },
    ready: "Choose Project",
    press: "Choose Project",
  },
  {
    name: "library-menu",
    storage: { "orvel.page": "library" },
    ready: "Open Project",
    press: "Workspace Menu",
  },
  {
    name: "workspace-narrow",
    storage: { "orvel.page": "workspace" },
    ready: "Choose Project",
    width: 760,
  },
];

async function shoot(stack, view, theme) {
  const { context, page, problems } = await openInterface(stack, {
    width: view.width ?? 1440,
    height: 900,
    storage: { ...view.storage, "orvel.theme": theme },
  });
  try {
    await page.getByRole("button", { name: view.ready, exact: true }).waitFor();
    if (view.press)
      await page.getByRole("button", { name: view.press, exact: true }).click();
    await page.evaluate(() => document.fonts.ready);
    await page.waitForTimeout(250);
    const file = join(OUT, `${view.name}-${theme}.png`);
    await page.screenshot({ path: file });
    console.log(
      file +
        (problems.length ? `  (page problems: ${problems.join("; ")})` : ""),
    );
  } finally {
    await context.close();
  }
}

async function main() {
  mkdirSync(OUT, { recursive: true });
  const stack = await startStack();
  try {
    for (const theme of ["dark", "light"]) {
      for (const view of VIEWS) await shoot(stack, view, theme);
    }
    // Last, since it stops the engine: the error banner and the unavailable workspace.
    await stack.engine.stop();
    for (const theme of ["dark", "light"]) {
      const { context, page } = await openInterface(stack, {
        storage: {
          "orvel.page": "workspace",
          "orvel.project": stack.projects[1].id,
          "orvel.theme": theme,
        },
      });
      try {
        await page.getByRole("alert").waitFor();
        const file = join(OUT, `error-banner-${theme}.png`);
        await page.screenshot({ path: file });
        console.log(file);
      } finally {
        await context.close();
      }
    }
  } finally {
    await stack.close();
  }
}

await main();
