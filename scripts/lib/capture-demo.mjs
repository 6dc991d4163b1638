// Starts the first capture of the demo project, which the engine connects on a start with an
// empty library, so a first run shows real screens. Usage: capture-demo.mjs <data-dir> <shell-pid>
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

const [dataDir, shellPid] = process.argv.slice(2);
const demoRoot = process.env.ORVEL_DEMO_PROJECT;

function alive(pid) {
  try {
    process.kill(Number(pid), 0);
    return true;
  } catch {
    return false;
  }
}

// The record is current once its engine process exists; a leftover names a dead one.
async function connection() {
  for (let i = 0; i < 300 && alive(shellPid); i++) {
    try {
      const record = JSON.parse(await readFile(join(dataDir, 'connection.json'), 'utf8'));
      if (alive(record.pid)) return record;
    } catch {
      // not written yet
    }
    await sleep(100);
  }
  throw new Error('the engine did not publish its connection record');
}

const record = await connection();
const api = async (path, body) => {
  const response = await fetch(`http://127.0.0.1:${record.port}/api${path}`, {
    method: body ? 'POST' : 'GET',
    headers: { Authorization: `Bearer ${record.token}`, 'Content-Type': 'application/json' },
    body: body ? JSON.stringify(body) : undefined,
  });
  const json = await response.json();
  if (!response.ok) throw new Error(json.error ?? `HTTP ${response.status}`);
  return json;
};

const { projects } = await api('/workspace');
const demo = projects.find((project) => project.root === demoRoot);
if (demo) {
  const workspace = await api(`/workspace?projectId=${encodeURIComponent(demo.id)}`);
  if (workspace.captures.length === 0 && workspace.jobs.length === 0) {
    await api('/capture', { projectId: demo.id });
    console.error(`Started the first capture of ${demo.name}.`);
  }
}
