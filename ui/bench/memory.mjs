// Memory figures of the canvas benchmark: the JS heap after a collection, and the page's image
// memory from one of Chromium's own memory dumps: the renderers' drawing surfaces and decoded
// pictures (the latter a cache that Chromium may purge), and the image bytes the browser stores
// for object addresses.

export async function heapAfterCollection(page) {
  const session = await page.context().newCDPSession(page);
  await session.send('HeapProfiler.collectGarbage');
  const { usedSize } = await session.send('Runtime.getHeapUsage');
  await session.detach();
  return usedSize;
}

/** Where each figure lies: the process and the allocator of Chromium's memory dump. */
const IMAGE_ALLOCATORS = {
  surfaces: ['Renderer', 'canvas'],
  decoded: ['Renderer', 'discardable'],
  stored: ['Browser', 'site_storage/blob_storage'],
};

/** The image memory in bytes: surfaces, decoded pictures and stored image bytes. */
export async function imageMemory(browser) {
  const session = await browser.newBrowserCDPSession();
  const events = [];
  session.on('Tracing.dataCollected', ({ value }) => events.push(...value));
  const complete = new Promise((resolve) => session.once('Tracing.tracingComplete', resolve));
  await session.send('Tracing.start', {
    traceConfig: {
      includedCategories: ['disabled-by-default-memory-infra'],
      excludedCategories: ['*'],
      memoryDumpConfig: { triggers: [] },
    },
    transferMode: 'ReportEvents',
  });
  await session.send('Tracing.requestMemoryDump', {
    deterministic: true,
    levelOfDetail: 'detailed',
  });
  await session.send('Tracing.end');
  await complete;
  await session.detach();
  const kinds = new Map(
    events
      .filter((event) => event.ph === 'M' && event.name === 'process_name')
      .map((event) => [event.pid, event.args.name]),
  );
  const figures = { surfaces: 0, decoded: 0, stored: 0 };
  for (const event of events) {
    const allocators = event.ph === 'v' ? event.args?.dumps?.allocators : undefined;
    if (!allocators) continue;
    for (const [figure, [kind, name]] of Object.entries(IMAGE_ALLOCATORS)) {
      if (kinds.get(event.pid) !== kind) continue;
      figures[figure] += parseInt(allocators[name]?.attrs?.size?.value ?? '0', 16);
    }
  }
  return figures;
}
