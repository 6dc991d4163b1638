// The library with 24 projects: what one change of the workspace revision costs once every card
// has its preview. Each card on screen asks again for its project's snapshot through the
// conditional cache, which holds 8 paths: with more cards on screen than that the cache empties
// itself and every answer comes whole. Counts the workspace requests, their body bytes, and the
// page's main-thread time (Chromium's TaskDuration) from the change until the answers are in.

import { connectProject, captureProject, openInterface } from '../../e2e/harness.mjs';
import { makePaintProject } from '../../e2e/paint-project.mjs';

const PROJECTS = 24;
const INTERACTION_MS = 100;
const QUIET_MS = 500;

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function taskSeconds(session) {
  const { metrics } = await session.send('Performance.getMetrics');
  return metrics.find((metric) => metric.name === 'TaskDuration').value;
}

/** Follows the page's workspace requests: how many, their body bytes, and how many are open. */
function followWorkspace(page) {
  const seen = { requests: 0, bytes: 0, open: 0, last: Date.now() };
  const isWorkspace = (request) => new URL(request.url()).pathname.endsWith('/api/workspace');
  page.on('request', (request) => {
    if (!isWorkspace(request)) return;
    seen.requests += 1;
    seen.open += 1;
    seen.last = Date.now();
  });
  const ended = async (request) => {
    if (!isWorkspace(request)) return;
    const sizes = await request.sizes().catch(() => ({ responseBodySize: 0 }));
    seen.bytes += sizes.responseBodySize;
    seen.open -= 1;
    seen.last = Date.now();
  };
  page.on('requestfinished', ended);
  page.on('requestfailed', ended);
  return seen;
}

async function settled(seen) {
  while (seen.open > 0 || Date.now() - seen.last < QUIET_MS) await sleep(50);
}

export default async function library(stack) {
  const projects = [];
  for (let i = 0; i < PROJECTS; i += 1) {
    const project = await connectProject(
      stack.engine,
      makePaintProject(stack.base, `Library ${String(i + 1).padStart(2, '0')}`).root,
    );
    await captureProject(stack.engine, project.id);
    projects.push(project);
  }
  const { context, page } = await openInterface(stack, { storage: { 'orvel.page': 'library' } });
  try {
    const seen = followWorkspace(page);
    // Other scenarios' projects share the engine, some without a capture to preview: only this one's are waited on.
    const cards = page.locator('.project-card').filter({ hasText: /Library \d{2}/ });
    await cards.first().waitFor();
    // Every card once on screen, so that all of them hold their preview; then back to the top.
    for (let i = 0; i < PROJECTS; i += 1) {
      await cards.nth(i).scrollIntoViewIfNeeded();
      await cards.nth(i).locator('.poster img').first().waitFor({ timeout: 60_000 });
    }
    await page.evaluate(() => document.querySelector('.library').scrollTo(0, 0));
    await settled(seen);
    const onScreen = await page.locator('.project-card').evaluateAll(
      (all) =>
        all.filter((card) => {
          const box = card.getBoundingClientRect();
          return box.bottom > 0 && box.top < window.innerHeight;
        }).length,
    );

    const session = await context.newCDPSession(page);
    await session.send('Performance.enable');
    const before = { ...seen, task: await taskSeconds(session) };
    const response = await stack.engine.api('/comments', {
      method: 'POST',
      body: JSON.stringify({
        projectId: projects[0].id,
        screenId: 'home',
        stateId: 'default',
        body: 'One revision more',
      }),
    });
    if (!response.ok) throw new Error(`The comment was refused: ${response.status}`);
    while (seen.requests === before.requests) await sleep(20);
    await settled(seen);
    const taskMs = ((await taskSeconds(session)) - before.task) * 1000;
    const requests = seen.requests - before.requests;
    const kB = (seen.bytes - before.bytes) / 1024;
    return [
      {
        name: `one revision, ${PROJECTS} projects, ${onScreen} cards on screen: ${requests} requests, ${kB.toFixed(0)} kB, main thread`,
        ms: taskMs,
        target: INTERACTION_MS,
      },
    ];
  } finally {
    await context.close();
  }
}
