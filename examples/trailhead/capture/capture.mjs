// Capture command of the Trailhead demo: screenshots every requested screen in
// each of its states at phone size in Chromium, then writes the capture
// manifest that the Quendry engine reads from ORVEL_CAPTURE_OUTPUT.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const PHONE = { width: 390, height: 844 };
const CHROMIUM = '/usr/bin/chromium';

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set; run this through Quendry's capture.`);
  return value;
}

const root = required('ORVEL_PROJECT_ROOT');
const output = required('ORVEL_CAPTURE_OUTPUT');
const wanted = new Set(JSON.parse(required('ORVEL_CAPTURE_SCREENS')));
const config = JSON.parse(fs.readFileSync(path.join(root, '.quendry', 'project.json'), 'utf8'));
const page = pathToFileURL(path.join(root, 'web', 'index.html')).href;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'trailhead-chromium-'));
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: CHROMIUM,
  headless: true,
  args: [
    '--headless',
    '--no-sandbox',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ],
  viewport: PHONE,
  deviceScaleFactor: 2,
  isMobile: true,
  hasTouch: true,
  locale: config.locale ?? 'en-US',
});

const captures = [];
try {
  const tab = browser.pages()[0] ?? (await browser.newPage());
  for (const screen of config.screens.filter((s) => wanted.has(s.id))) {
    for (const state of screen.states ?? [{ id: 'default' }]) {
      await tab.goto(`${page}#/${screen.id}?state=${encodeURIComponent(state.id)}`);
      await tab.waitForFunction((key) => document.body.dataset.ready === key, `${screen.id}:${state.id}`, {
        timeout: 10000,
      });
      const file = `${screen.id}--${state.id}.png`;
      await tab.screenshot({ path: path.join(output, file) });
      captures.push({
        screenId: screen.id,
        stateId: state.id,
        file,
        platform: 'web',
        device: config.device ?? '',
        deviceName: config.deviceName ?? 'Phone',
        locale: config.locale ?? 'en-US',
      });
      console.log(`captured ${screen.id} (${state.id})`);
    }
  }
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

fs.writeFileSync(path.join(output, 'manifest.json'), `${JSON.stringify({ captures }, null, 2)}\n`);
console.log(`${captures.length} captures written`);
