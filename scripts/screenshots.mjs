#!/usr/bin/env node
// Screenshots of every interface page in both themes, in Chromium against the real engine with
// the demo project (captured first, so cards have their images), for looking at the product as a
// person would; the canvas at each zoom band. Run `npm --prefix ui run build` first. Output:
// ui/screenshots/*.png (git-ignored).
//
// Usage: node scripts/screenshots.mjs [handoff|projects]   (handoff: only the hand-off dialogs,
// activity panel and design sheet; projects: only the library, connect page and project settings)

import { mkdirSync } from "node:fs";
import { join } from "node:path";
import {
  captureProject,
  connectProject,
  openInterface,
  REPO,
  startStack,
} from "../ui/e2e/harness.mjs";
import { makePaintProject } from "../ui/e2e/paint-project.mjs";
import { seedFeedbackProject } from "../ui/e2e/feedback-fixture.mjs";
import { fakeAgentBin } from "../shell/resources/engine/test/helpers/agents.mjs";
import { shootHandOff } from "./lib/handoff-screenshots.mjs";
import { shootProjectPages } from "./lib/project-screenshots.mjs";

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

// Writes one screenshot and says where, with any problems the page reported.
async function save(page, name, problems) {
  const file = join(OUT, `${name}.png`);
  await page.screenshot({ path: file });
  console.log(
    file + (problems.length ? `  (page problems: ${problems.join("; ")})` : ""),
  );
}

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
    await save(page, `${view.name}-${theme}`, problems);
  } finally {
    await context.close();
  }
}

const card = (page, id) => page.locator(`.react-flow__node[data-id="${id}"]`);

// Each canvas view starts from the fitted map and gets to its band as a person would.
const CANVAS_VIEWS = [
  {
    name: "canvas-orvel",
    act: (page) => preset(page, "Orvel"),
  },
  {
    name: "canvas-region",
    act: (page) => preset(page, "Region"),
  },
  {
    name: "canvas-screens",
    act: async (page) => {
      await card(page, "home").click();
      await page.keyboard.press("Escape");
    },
  },
  {
    name: "canvas-detail",
    act: async (page) => {
      await card(page, "trail-detail").dblclick();
      await page.keyboard.press("Escape");
    },
  },
  {
    name: "canvas-states",
    act: async (page) => {
      await page.keyboard.press("s");
      await card(page, "home").click();
      await page.keyboard.press("Escape");
    },
  },
  {
    name: "canvas-search",
    act: async (page) => {
      await page
        .getByRole("searchbox", { name: "Search Screens" })
        .fill("trail");
      await page
        .locator(".react-flow__pane")
        .click({ position: { x: 5, y: 5 } });
    },
  },
  {
    name: "canvas-presets",
    act: (page) => page.getByRole("button", { name: "Zoom Presets" }).click(),
  },
];

async function preset(page, name) {
  await page.getByRole("button", { name: "Zoom Presets" }).click();
  await page.getByRole("button", { name: new RegExp(`^${name}`) }).click();
}

async function shootCanvas(stack, view, theme) {
  const { context, page, problems } = await openInterface(stack, {
    storage: {
      "orvel.page": "workspace",
      "orvel.directory": "closed",
      "orvel.theme": theme,
    },
  });
  try {
    await card(page, "home").waitFor();
    await view.act(page);
    await page.evaluate(() => document.fonts.ready);
    // Animated moves, then the thumbnails for the new zoom.
    await page.waitForTimeout(1500);
    await save(page, `${view.name}-${theme}`, problems);
  } finally {
    await context.close();
  }
}

// The feedback panel on a project seeded with feedback in every status and agent tasks: the
// drafts with the send footer, multi-line bodies on Sent, and a failed task's open output.
const FEEDBACK_VIEWS = [
  {
    name: "feedback-drafts",
    act: (panel) =>
      panel.getByRole("button", { name: "Select All Drafts" }).click(),
  },
  {
    name: "feedback-sent",
    act: (panel) => panel.getByRole("tab", { name: /^Sent/ }).click(),
  },
  {
    name: "feedback-task-output",
    act: async (panel) => {
      await panel.getByRole("tab", { name: /^Tasks/ }).click();
      const failed = panel.locator(".task-card", { hasText: "Failed" });
      await failed.getByRole("button", { name: "View Output" }).click();
      await failed.locator("pre", { hasText: "truncates" }).waitFor();
    },
  },
];

// A fresh page on a project's workspace (directory closed), where `act` brings the view about;
// saved under the view's name, the theme and any width other than 1440.
async function shootWorkspace(stack, project, { name, theme, width }, act) {
  const { context, page, problems } = await openInterface(stack, {
    width,
    height: 900,
    storage: {
      "orvel.page": "workspace",
      "orvel.project": project.id,
      "orvel.directory": "closed",
      "orvel.theme": theme,
    },
  });
  try {
    await act(page);
    await page.evaluate(() => document.fonts.ready);
    await page.waitForTimeout(250);
    const suffix = width === 1440 ? "" : `-${width}`;
    await save(page, `${name}-${theme}${suffix}`, problems);
  } finally {
    await context.close();
  }
}

function shootFeedback(stack, project, view, theme, width) {
  return shootWorkspace(
    stack,
    project,
    { name: view.name, theme, width },
    async (page) => {
      await page.getByRole("button", { name: "Feedback", exact: true }).click();
      const panel = page.getByRole("region", { name: "Feedback" });
      await panel.getByRole("tab", { name: /^Drafts/ }).waitFor();
      await view.act(panel);
    },
  );
}

// Every comparison mode, started as a person would from the screen panel's capture history, on
// a painted project captured three times: the newest capture against the one it follows, and the
// oldest against the newest for the blended difference.
const COMPARISON_VIEWS = [
  {
    name: "comparison-side",
    row: 0,
    mode: "Side by Side",
    shows: "After Capture",
  },
  { name: "comparison-slider", row: 0, mode: "Slider", shows: "After Capture" },
  {
    name: "comparison-difference",
    row: 0,
    mode: "Difference",
    shows: "Capture Difference",
  },
  {
    name: "comparison-blend",
    row: 2,
    mode: "Difference",
    shows: "After Difference",
  },
];

async function shootComparisons(stack) {
  const painted = makePaintProject(stack.base, "Compared");
  const project = await connectProject(stack.engine, painted.root);
  for (let run = 0; run < 3; run += 1)
    await captureProject(stack.engine, project.id);
  for (const theme of ["dark", "light"]) {
    for (const width of [1440, 760]) {
      for (const view of COMPARISON_VIEWS) {
        const shot = { name: view.name, theme, width };
        await shootWorkspace(stack, project, shot, async (page) => {
          await card(page, "home").click();
          const panel = page.getByRole("region", { name: "Home Details" });
          await panel.getByRole("tab", { name: "Source" }).click();
          await panel
            .getByRole("button", { name: /^Compare Capture/ })
            .nth(view.row)
            .click();
          await page.getByRole("tab", { name: view.mode, exact: true }).click();
          await page
            .getByRole("img", { name: view.shows, exact: true })
            .waitFor();
        });
      }
    }
  }
}

// The screen directory and the screen panel on a painted project captured three times, with
// open comments pinned near the newest capture's edges and corners.
const EDGE_PINS = [
  { x: 0.03, y: 0.02, body: "Top left corner crowds the status bar." },
  { x: 1, y: 0.5, body: "The right edge clips the chevron." },
  {
    x: 0.5,
    y: 0.99,
    body: "Bottom bar needs more room above the home indicator.",
  },
  { x: 0.97, y: 0.97, body: "Corner badge overlaps." },
];

const SCREEN_VIEWS = [
  {
    name: "directory-long-names",
    act: async (page) => {
      await page
        .getByRole("button", { name: "Toggle Screen Directory" })
        .click();
      await page
        .getByRole("button", { name: /Settings and Account Management/ })
        .click();
      await page
        .getByRole("button", {
          name: "Notification Preferences for Every Connected Device",
        })
        .click();
    },
  },
  { name: "screen-states", screen: "home", tab: "States" },
  { name: "screen-flow", screen: "profile", tab: "Flow" },
  { name: "screen-feedback-pins", screen: "home", tab: "Feedback" },
  {
    name: "screen-composer-marking",
    screen: "home",
    tab: "Feedback",
    act: async (page, panel) => {
      await panel.getByRole("button", { name: "Mark Point" }).click();
      await panel
        .getByRole("textbox", { name: "Comment" })
        .fill("The header should sit lower on this capture.");
    },
  },
  { name: "screen-source", screen: "home", tab: "Source" },
];

async function seedScreensProject(stack) {
  const painted = makePaintProject(stack.base, "Screens");
  const project = await connectProject(stack.engine, painted.root);
  for (let run = 0; run < 3; run += 1)
    await captureProject(stack.engine, project.id);
  const workspace = await (
    await stack.engine.api(
      `/workspace?projectId=${encodeURIComponent(project.id)}`,
    )
  ).json();
  const newest = workspace.captures
    .filter((c) => c.screenId === "home" && c.stateId === "default")
    .at(-1);
  for (const { x, y, body } of EDGE_PINS) {
    const response = await stack.engine.api("/comments", {
      method: "POST",
      body: JSON.stringify({
        projectId: project.id,
        screenId: "home",
        stateId: "default",
        captureId: newest.id,
        sourceRevision: newest.sourceRevision,
        body,
        pin: { x, y },
      }),
    });
    if (!response.ok)
      throw new Error(`Seeding a comment failed: ${await response.text()}`);
  }
  return project;
}

async function shootScreens(stack) {
  const project = await seedScreensProject(stack);
  for (const theme of ["dark", "light"]) {
    for (const width of [1440, 760]) {
      for (const view of SCREEN_VIEWS) {
        const shot = { name: view.name, theme, width };
        await shootWorkspace(stack, project, shot, async (page) => {
          if (!view.screen) return view.act(page);
          await card(page, view.screen).click();
          const panel = page.getByRole("region", { name: /Details$/ });
          await panel
            .getByRole("tab", { name: new RegExp(`^${view.tab}`) })
            .click();
          if (view.tab === "States" || view.tab === "Feedback")
            await panel.locator("img").first().waitFor();
          await view.act?.(page, panel);
        });
      }
    }
  }
}

async function main() {
  mkdirSync(OUT, { recursive: true });
  // The send dialog offers the agents the engine finds installed: fakes stand in for them.
  process.env.PATH = `${fakeAgentBin()}:${process.env.PATH}`;
  if (process.argv[2] === "projects") return shootProjectPages(save);
  const stack = await startStack();
  try {
    if (process.argv[2] === "handoff") {
      const feedback = await seedFeedbackProject(stack);
      await shootHandOff(stack, feedback, stack.projects[1].root, save);
      return;
    }
    await captureProject(stack.engine, stack.projects[0].id);
    for (const theme of ["dark", "light"]) {
      for (const view of VIEWS) await shoot(stack, view, theme);
      for (const view of CANVAS_VIEWS) await shootCanvas(stack, view, theme);
    }
    await shootComparisons(stack);
    await shootScreens(stack);
    const feedback = await seedFeedbackProject(stack, { drafts: 12 });
    for (const theme of ["dark", "light"]) {
      for (const width of [1440, 760]) {
        for (const view of FEEDBACK_VIEWS)
          await shootFeedback(stack, feedback, view, theme, width);
      }
    }
    await shootHandOff(stack, feedback, stack.projects[1].root, save);
    await shootProjectPages(save);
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
