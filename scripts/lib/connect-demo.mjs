// Connects the demo project and captures it when the engine's library is empty, so a first run
// shows a populated canvas. Usage: connect-demo.mjs <data-dir> <shell-pid> <project-root>
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

const [dataDir, shellPid, root] = process.argv.slice(2);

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

const workspace = await api('/workspace');
if ((workspace.projects ?? []).length === 0) {
  const project = await api('/projects', { root });
  await api('/capture', { projectId: project.id });
  console.error(`Connected the demo project ${root} and started its first capture.`);
}
