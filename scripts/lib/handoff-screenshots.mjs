// Screenshots of the hand-off dialogs, the activity panel with every section and the design
// sheet, in both themes. The send dialog's "Sending…" holds its request open; the activity panel
// gets a live canvas and a counted capture job added to the snapshot it reads, since a real build
// and capture would take minutes.
import { openInterface, postDraft } from "../../ui/e2e/harness.mjs";

const minutesAgo = (minutes) =>
  new Date(Date.now() - minutes * 60_000).toISOString();

/** Adds a live native preview and running capture jobs to the project's snapshots. */
async function withLiveWork(page, project) {
  await page.route("**/api/workspace?*", async (route) => {
    const response = await route.fetch();
    const snapshot = await response.json();
    snapshot.nativePreviews = [
      {
        projectId: project.id,
        phase: "live",
        phaseUpdatedAt: minutesAgo(3),
        builtAt: minutesAgo(4),
        active: true,
      },
    ];
    snapshot.jobs = [
      {
        id: "j_running",
        projectId: project.id,
        status: "capturing",
        screenIds: ["dock", "berth", "manifest"],
        createdAt: minutesAgo(1),
        progress: { done: 7, total: 12 },
      },
      {
        id: "j_failed",
        projectId: project.id,
        status: "failed",
        screenIds: ["dock"],
        error: "The capture command exited with status 2.",
        output: "Building for simulator…\nerror: no such scheme\n",
        createdAt: minutesAgo(40),
      },
      ...snapshot.jobs,
    ];
    await route.fulfill({
      response,
      json: snapshot,
      headers: { ...response.headers(), etag: "" },
    });
  });
}

async function open(stack, project, theme, save, name, act, { route } = {}) {
  const { context, page, problems } = await openInterface(stack, {
    width: 1440,
    height: 900,
    storage: {
      "orvel.page": "workspace",
      "orvel.project": project.id,
      "orvel.directory": "closed",
      "orvel.theme": theme,
    },
  });
  try {
    if (route) await route(page);
    const settle = await act(page);
    await page.evaluate(() => document.fonts.ready);
    await page.waitForTimeout(250);
    await save(page, `${name}-${theme}`, problems);
    await settle?.();
  } finally {
    await context.close();
  }
}

const DRAFTS = [
  ["dock", "The arrivals board needs the berth beside each vessel."],
  ["berth", "Tighten the spacing between the assignment rows."],
  ["manifest", "Group the cargo rows by hold, heaviest first."],
];

async function openSend(page) {
  await page.getByRole("button", { name: "Feedback", exact: true }).click();
  const panel = page.getByRole("region", { name: "Feedback" });
  await panel.getByRole("button", { name: "Select All Drafts" }).click();
  await panel.locator(".feedback-send").click();
  await page.getByRole("dialog").waitFor();
  await page.getByRole("radiogroup").waitFor();
}

/**
 * `project` is a seeded feedback project with drafts; `connectRoot` a folder the connect page
 * can detect for the setup dialog. The engine must find fake agents on its PATH.
 */
export async function shootHandOff(stack, project, connectRoot, save) {
  for (const theme of ["dark", "light"]) {
    // The brief view sends the drafts before it, so each theme starts with drafts of its own.
    for (const [screenId, body] of DRAFTS)
      await postDraft(stack.engine, project.id, body, screenId);
    await open(stack, project, theme, save, "send-choosing", openSend);
    await open(stack, project, theme, save, "send-sending", async (page) => {
      // The request is held, so the dialog stays on "Sending…", and then refused, so that no
      // task takes the drafts the next views need.
      let held;
      await page.route("**/api/batches", (route) => (held = route));
      await openSend(page);
      await page.getByRole("button", { name: "Send to Codex" }).click();
      await page.getByRole("button", { name: "Sending…" }).waitFor();
      return () => held.abort();
    });
    await open(stack, project, theme, save, "send-brief", async (page) => {
      await openSend(page);
      await page.getByRole("radio", { name: "Task Brief" }).click();
      await page.getByRole("button", { name: "Prepare Brief" }).click();
      await page.getByRole("textbox", { name: "Task Brief" }).waitFor();
    });
    await open(stack, project, theme, save, "setup-dialog", async (page) => {
      await page.getByRole("button", { name: "Workspace Menu" }).click();
      await page.getByRole("button", { name: "Connect an App" }).click();
      await page.getByLabel("Project Folder").fill(connectRoot);
      await page.keyboard.press("Enter");
      const setup = page.getByRole("button", { name: "Send Setup to Agent" });
      await page.waitForFunction(() =>
        [...document.querySelectorAll("button")].some(
          (b) => b.textContent.includes("Send Setup to Agent") && !b.disabled,
        ),
      );
      await setup.click();
      await page.getByRole("radiogroup").waitFor();
    });
    await open(
      stack,
      project,
      theme,
      save,
      "activity-panel",
      async (page) => {
        await page
          .getByRole("button", { name: "Activity", exact: true })
          .click();
        const panel = page.getByRole("region", { name: "Activity" });
        await panel.getByRole("button", { name: "Show Log" }).waitFor();
        await panel
          .getByRole("region", { name: "Agent Tasks" })
          .getByRole("button", { name: "Show Output" })
          .first()
          .click();
      },
      { route: (page) => withLiveWork(page, project) },
    );
    await open(stack, project, theme, save, "design-sheet", async (page) => {
      await page.getByRole("button", { name: "Workspace Menu" }).click();
      await page.getByRole("button", { name: "Design System" }).click();
      await page.getByRole("dialog", { name: "Design System" }).waitFor();
    });
  }
}
