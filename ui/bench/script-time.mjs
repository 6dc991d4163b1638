// Script time of one interaction, as Chromium counts it: the growth of the page's ScriptDuration
// metric from just before the interaction until two frames after it has finished, so that the
// renders and effects it set off are counted too.

const sessions = new WeakMap();

async function performance(page) {
  let session = sessions.get(page);
  if (!session) {
    session = await page.context().newCDPSession(page);
    await session.send('Performance.enable');
    sessions.set(page, session);
  }
  return session;
}

async function scriptSeconds(session) {
  const { metrics } = await session.send('Performance.getMetrics');
  return metrics.find((metric) => metric.name === 'ScriptDuration').value;
}

/**
 * Milliseconds of script that `interaction` (an async function) costs the page. An interaction
 * that has itself waited for the two frames in the page (`framesWaited`, see whenShown) spares
 * the driver's round trip for them, during which an animation it set off would go on counting.
 */
export async function scriptMs(page, interaction, { framesWaited = false } = {}) {
  const session = await performance(page);
  const before = await scriptSeconds(session);
  await interaction();
  if (!framesWaited) {
    await page.evaluate(
      () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done()))),
    );
  }
  return ((await scriptSeconds(session)) - before) * 1000;
}
