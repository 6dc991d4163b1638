// Screenshots of the library (empty, loading, posters, a failed preview), the connect page
// before and after detection, the native preview guide, every project settings section and an
// imported snapshot's settings, in both themes. Runs on an engine of its own, since the empty
// library needs one without projects.
import {
  captureProject,
  connectProject,
  demoProjectRoot,
  openInterface,
  startStack,
} from "../../ui/e2e/harness.mjs";
import { makePaintProject } from "../../ui/e2e/paint-project.mjs";

const THEMES = ["dark", "light"];
const SECTIONS = ["General", "Build", "Capture", "Agents", "Advanced"];

async function shot(stack, save, name, theme, storage, act) {
  const { context, page, problems } = await openInterface(stack, {
    storage: { ...storage, "orvel.theme": theme },
  });
  try {
    await act(page);
    await page.evaluate(() => document.fonts.ready);
    await page.waitForTimeout(250);
    await save(page, `${name}-${theme}`, problems);
  } finally {
    await context.close();
  }
}

async function importCopy(stack, project) {
  const exported = await stack.engine.api(
    `/export?projectId=${encodeURIComponent(project.id)}`,
  );
  if (!exported.ok) throw new Error(`Export failed: ${exported.status}`);
  const body = Buffer.from(await exported.arrayBuffer());
  const imported = await stack.engine.api("/import", {
    method: "POST",
    body,
    headers: { "Content-Type": "application/octet-stream" },
  });
  if (!imported.ok) throw new Error(`Import failed: ${imported.status}`);
  return imported.json();
}

async function openSettings(page, section) {
  await page.getByRole("button", { name: "Workspace Menu" }).click();
  await page.getByRole("button", { name: "Project Settings" }).click();
  const dialog = page.getByRole("dialog", { name: "Project Settings" });
  await dialog.getByRole("button", { name: section, exact: true }).click();
}

export async function shootProjectPages(save) {
  const stack = await startStack({ roots: () => [] });
  try {
    for (const theme of THEMES) {
      await shot(stack, save, "library-empty", theme, {}, (page) =>
        page.getByRole("heading", { name: "Quendry" }).waitFor(),
      );
      await shot(stack, save, "library-loading", theme, {}, async (page) => {
        await page.route("**/api/workspace*", () => {});
        await page.reload();
        await page.getByText("Loading Projects…").waitFor();
      });
      await shot(
        stack,
        save,
        "connect-empty",
        theme,
        { "orvel.page": "connect" },
        (page) => page.getByText("No Inventory").waitFor(),
      );
    }

    const painted = await connectProject(
      stack.engine,
      makePaintProject(stack.base).root,
    );
    await captureProject(stack.engine, painted.id);
    const demo = await connectProject(stack.engine, demoProjectRoot());
    const snapshot = await importCopy(stack, painted);
    const workspace = (project) => ({
      "orvel.page": "workspace",
      "orvel.project": project.id,
    });

    for (const theme of THEMES) {
      await shot(stack, save, "library-posters", theme, {}, (page) =>
        page.getByRole("img", { name: "Painted · Home" }).first().waitFor(),
      );
      await shot(
        stack,
        save,
        "library-preview-failed",
        theme,
        {},
        async (page) => {
          await page.route(`**/api/workspace?projectId=${demo.id}`, (route) =>
            route.abort(),
          );
          await page.reload();
          await page.getByRole("button", { name: "Retry Preview" }).waitFor();
        },
      );
      await shot(
        stack,
        save,
        "connect-detected",
        theme,
        { "orvel.page": "connect" },
        async (page) => {
          await page
            .getByRole("textbox", { name: "Project Folder" })
            .fill(demoProjectRoot());
          await page.getByRole("button", { name: "Detect Project" }).click();
          await page.getByRole("button", { name: "Detect Again" }).waitFor();
        },
      );
      await shot(
        stack,
        save,
        "native-guide",
        theme,
        { "orvel.page": "connect" },
        async (page) => {
          await page.getByRole("button", { name: "Open Guide" }).click();
          await page
            .getByRole("dialog", { name: "Native Preview Guide" })
            .waitFor();
        },
      );
      for (const section of SECTIONS) {
        await shot(
          stack,
          save,
          `settings-${section.toLowerCase()}`,
          theme,
          workspace(painted),
          (page) => openSettings(page, section),
        );
      }
      await shot(
        stack,
        save,
        "settings-imported",
        theme,
        workspace(snapshot),
        (page) => openSettings(page, "General"),
      );
    }
  } finally {
    await stack.close();
  }
}
