// Memory figures of the canvas benchmark: the JS heap after a collection, and the page's image
// memory from one of Chromium's own memory dumps: the drawing surfaces and the decoded pictures
// of the renderers, and the image bytes the browser stores for object addresses.

export async function heapAfterCollection(page) {
  const session = await page.context().newCDPSession(page);
  await session.send('HeapProfiler.collectGarbage');
  const { usedSize } = await session.send('Runtime.getHeapUsage');
  await session.detach();
  return usedSize;
}

const IMAGE_ALLOCATORS = { Renderer: ['canvas', 'discardable'], Browser: ['blob_storage'] };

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
  let bytes = 0;
  for (const event of events) {
    const allocators = event.ph === 'v' ? event.args?.dumps?.allocators : undefined;
    if (!allocators) continue;
    for (const name of IMAGE_ALLOCATORS[kinds.get(event.pid)] ?? []) {
      bytes += parseInt(allocators[name]?.attrs?.size?.value ?? '0', 16);
    }
  }
  return bytes;
}
