// A native preview build command for tests: makes an app bundle from the launcher's fixture
// app. What it does comes from the file "native-mode" in the project folder, read on every
// build: "macos" or "ios" (an iOS app, flat), "slow" (a macOS app after 8 seconds), "fail",
// "hang", "relative" (a relative appPath) or "noid" (no bundle identifier). Every build adds
// a line to out/builds and leaves its process id in out/pid.
import fs from 'node:fs';
import path from 'node:path';
import crypto from 'node:crypto';

const [fixtureApp] = process.argv.slice(2);
const root = process.env.ORVEL_PROJECT_ROOT;
const mode = fs.readFileSync(path.join(root, 'native-mode'), 'utf8').trim();
const out = path.join(root, 'out');
fs.mkdirSync(out, { recursive: true });
fs.appendFileSync(path.join(out, 'builds'), `${mode}\n`);
fs.writeFileSync(path.join(out, 'revisions.json'), process.env.ORVEL_NATIVE_REVISIONS);
fs.writeFileSync(path.join(out, 'pid'), String(process.pid));
// Coloured, as build tools print on a terminal.
console.log(`\x1b[1;32mfixture build\x1b[0m ${mode}`);
function makeApp() {
  const app = path.join(out, 'Probe.app');
  fs.rmSync(app, { recursive: true, force: true });
  const flat = mode === 'ios';
  const exeDir = flat ? app : path.join(app, 'Contents', 'MacOS');
  fs.mkdirSync(exeDir, { recursive: true });
  fs.copyFileSync(fixtureApp, path.join(exeDir, 'FixtureApp'));
  fs.chmodSync(path.join(exeDir, 'FixtureApp'), 0o755);
  fs.writeFileSync(path.join(exeDir, 'mode'), 'stay\n');
  const identifier = `dev.quendry.engine-test.${crypto.createHash('sha1').update(root).digest('hex').slice(0, 12)}`;
  const entries = `${mode === 'noid' ? '' : `<key>CFBundleIdentifier</key><string>${identifier}</string>`}<key>CFBundleExecutable</key><string>FixtureApp</string>`;
  fs.writeFileSync(
    path.join(flat ? app : path.join(app, 'Contents'), 'Info.plist'),
    `<plist version="1.0"><dict>${entries}</dict></plist>\n`,
  );
  const appPath = mode === 'relative' ? path.relative(root, app) : app;
  fs.writeFileSync(process.env.ORVEL_NATIVE_OUTPUT, JSON.stringify({ appPath }));
}

if (mode === 'fail') process.exit(3);
if (mode === 'hang') setInterval(() => {}, 1000);
else if (mode === 'slow') setTimeout(makeApp, 8000);
else makeApp();
