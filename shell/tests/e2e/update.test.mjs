// The whole update road on a bundle built for this run: the shell finds 0.2.6 on a local HTTPS
// release host, the top bar offers "Restart to Update · 0.2.6", and pressing it swaps the bundles
// at exit and starts the new one from the installed path.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readFileSync, readlinkSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:https';
import { join, resolve } from 'node:path';
import {
  INVOKE,
  buildDir,
  makeSandbox,
  processAlive,
  requireDesktop,
  startSession,
  waitFor,
} from './harness.mjs';

const repo = resolve(import.meta.dirname, '../../..');
const fixtures = join(repo, 'shell/tests/fixtures/updates');

// A release host for one run, serving files from root over HTTPS with the run's certificate.
function releaseHost(credentials, root) {
  const server = createServer(
    {
      cert: readFileSync(join(credentials, 'server.pem')),
      key: readFileSync(join(credentials, 'server.key')),
    },
    (req, res) => {
      try {
        res.end(readFileSync(join(root, new URL(req.url, 'https://host').pathname)));
      } catch {
        res.writeHead(404).end();
      }
    },
  );
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

// The shell built with this run's release host, key and CA in a build tree of its own.
function buildUpdatingShell(endpoint, pubkey, ca) {
  const tree = join(buildDir, 'update-e2e');
  execFileSync('cmake', [
    '-S',
    repo,
    '-B',
    tree,
    '-DBUILD_TESTING=OFF',
    `-DCMAKE_BUILD_TYPE=${process.env.CMAKE_BUILD_TYPE ?? 'RelWithDebInfo'}`,
    `-DQUENDRY_UPDATE_ENDPOINT=${endpoint}`,
    `-DQUENDRY_UPDATE_PUBKEY=${pubkey}`,
    `-DQUENDRY_UPDATE_CA_FILE=${ca}`,
  ]);
  try {
    execFileSync('cmake', ['--build', tree, '--target', 'quendry', '-j2'], { encoding: 'utf8' });
  } catch (error) {
    throw new Error(`building the updating shell failed:\n${error.stdout?.slice(-4000)}`);
  }
  return join(tree, 'Quendry.app');
}

// A bundle without resources: the engine then runs from the source tree.
function writeBundle(app, built, version) {
  mkdirSync(join(app, 'Contents/MacOS'), { recursive: true });
  copyFileSync(join(built, 'Contents/MacOS/quendry'), join(app, 'Contents/MacOS/quendry'));
  const plist = readFileSync(join(built, 'Contents/Info.plist'), 'utf8');
  writeFileSync(join(app, 'Contents/Info.plist'), plist.replaceAll('0.2.5', version));
}

test('a ready update shows in the top bar and installs on restart', async (t) => {
  requireDesktop();
  const sandbox = makeSandbox();
  const credentials = join(sandbox.root, 'credentials');
  const www = join(sandbox.root, 'www');
  mkdirSync(credentials);
  mkdirSync(join(www, 'releases'), { recursive: true });
  execFileSync(join(fixtures, 'make_credentials.sh'), [credentials]);
  const host = await releaseHost(credentials, www);
  const origin = `https://localhost:${host.address().port}`;
  let relaunched = null;
  t.after(async () => {
    host.close();
    if (relaunched && processAlive(relaunched)) process.kill(relaunched, 'SIGTERM');
    await sandbox.cleanup();
  });

  const pubkey = readFileSync(join(credentials, 'release.pub')).toString('base64');
  const built = buildUpdatingShell(`${origin}/latest.json`, pubkey, join(credentials, 'ca.pem'));

  const installed = join(sandbox.root, 'Applications/Quendry.app');
  writeBundle(installed, built, '0.2.5');
  const release = join(sandbox.root, 'release');
  writeBundle(join(release, 'Quendry.app'), built, '0.2.6');
  writeFileSync(join(release, 'Quendry.app/Contents/release-note'), '0.2.6\n');
  const archive = join(www, 'releases/Quendry-0.2.6.tar.gz');
  execFileSync('tar', ['-czf', archive, '-C', release, 'Quendry.app']);
  execFileSync('minisign', ['-S', '-s', join(credentials, 'release.key'), '-m', archive], {
    stdio: 'ignore',
  });
  const entry = {
    url: `${origin}/releases/Quendry-0.2.6.tar.gz`,
    signature: readFileSync(`${archive}.minisig`).toString('base64'),
  };
  writeFileSync(
    join(www, 'latest.json'),
    JSON.stringify({ version: '0.2.6', platforms: { 'linux-x86_64': entry } }),
  );

  const exe = join(installed, 'Contents/MacOS/quendry');
  const app = await startSession(sandbox, { binary: exe });
  t.after(() => app.stop());
  await waitFor(() => app.run(`done(document.getElementById('root')?.childElementCount > 0)`), {
    what: 'the interface to render',
  });
  const first = sandbox.processes().find((p) => p.exe === exe)?.pid;
  assert.ok(first, 'the installed shell runs');

  const updaterLog = () => {
    try {
      return readFileSync(join(sandbox.dataDir, 'updater.log'), 'utf8');
    } catch {
      return '';
    }
  };
  assert.deepEqual(await app.run(INVOKE, 'check_for_updates', {}), {
    ok: null,
  });
  assert.equal(updaterLog(), '', 'the check failed');
  const shown = await waitFor(
    () =>
      app.run(`done([...document.querySelectorAll('button')]
        .filter((b) => b.offsetParent !== null)
        .map((b) => b.textContent)
        .find((text) => text.startsWith('Restart to Update')) ?? null)`),
    { what: 'the restart button' },
  );
  assert.equal(shown, 'Restart to Update · 0.2.6');

  await app
    .run(
      `[...document.querySelectorAll('button')]
      .find((b) => b.textContent === 'Restart to Update · 0.2.6').click(); done(true);`,
    )
    .catch(() => undefined); // the page may go before it answers
  // The swap helper also runs from the installed path for a moment; the relaunch is the
  // process there that is not the helper, once the new bundle stands in its place.
  const notHelper = (pid) => {
    try {
      return !readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--orvel-swap-prepared-update');
    } catch {
      return false;
    }
  };
  relaunched = await waitFor(
    () =>
      existsSync(join(installed, 'Contents/release-note')) &&
      sandbox.processes().find((p) => p.exe === exe && p.pid !== first && notHelper(p.pid))?.pid,
    {
      timeout: 60000,
      what: 'the new version to start from the installed path',
    },
  );
  assert.equal(readFileSync(join(installed, 'Contents/release-note'), 'utf8'), '0.2.6\n');
  const staged = join(sandbox.dataDir, 'update-staging/Quendry.app');
  assert.match(readFileSync(join(staged, 'Contents/Info.plist'), 'utf8'), /0\.2\.5/);
  assert.equal(readlinkSync(`/proc/${relaunched}/exe`), exe);
  assert.deepEqual(updaterLog().split('\n'), [
    'Updater: installing 0.2.6 on exit',
    'Updater: install complete',
    '',
  ]);
  // The old shell starts its successor as its last act and ends a moment later.
  await waitFor(() => !processAlive(first), { timeout: 5000, what: 'the old shell to end' });
});
