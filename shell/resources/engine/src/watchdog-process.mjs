// Ends agent process groups when the engine goes, however it goes: the engine
// writes "+<group>" and "-<group>" lines on this process's standard input, and
// the end of that input (the engine's exit, kill -9 included) ends every group
// still listed: SIGTERM, then SIGKILL after a grace period.
import readline from 'node:readline';

const GRACE_MS = 2000;
const groups = new Set();

const signal = (group, name) => {
  try {
    process.kill(-group, name);
  } catch {
    // Already gone.
  }
};

readline.createInterface({ input: process.stdin }).on('line', (line) => {
  const group = Number(line.slice(1));
  if (!Number.isInteger(group) || group <= 1) return;
  if (line[0] === '+') groups.add(group);
  if (line[0] === '-') groups.delete(group);
});

process.stdin.on('end', () => {
  if (groups.size === 0) process.exit(0);
  for (const group of groups) signal(group, 'SIGTERM');
  setTimeout(() => {
    for (const group of groups) signal(group, 'SIGKILL');
    process.exit(0);
  }, GRACE_MS);
});
