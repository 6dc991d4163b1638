// A stand-in for the agent tools, installed as `codex` and `claude` on a
// temporary PATH (see agents.mjs). Its mode comes from $ORVEL_FAKE_AGENT, or
// from the file "fake-agent-mode" in the project folder it runs in:
//   works          reads the task, prints, marks each comment in-progress then ready
//   fails          marks the first comment ready and the second in-progress, then exits with status 3
//   hangs          starts a grandchild and waits; pids go to agent-pids.json in the project folder
//   chatty         prints 20 MB with colour codes, then "chatty done"
//   forges         writes its environment to agent-env.json in the project folder and waits
//   setup-valid    writes a valid .quendry/project.json with a capture command
//   setup-invalid  writes a .quendry/project.json whose screens are not a list
import fs from 'node:fs';
import path from 'node:path';
import { spawn, execFileSync } from 'node:child_process';

const root = process.cwd();
const modeFile = path.join(root, 'fake-agent-mode');
const mode = fs.existsSync(modeFile) ? fs.readFileSync(modeFile, 'utf8').trim() : process.env.ORVEL_FAKE_AGENT;
const task = (...args) => execFileSync('orvel-task', args, { encoding: 'utf8' });
const wait = () => setInterval(() => {}, 1000);

let brief = '';
for await (const chunk of process.stdin) brief += chunk;
const fromFile = fs.readFileSync(process.env.ORVEL_TASK_BRIEF, 'utf8');
console.log(
  `fake ${mode} in ${root}; brief of ${brief.length} characters, the same as its file: ${brief === fromFile}`,
);
console.log(`arguments: ${JSON.stringify(process.argv.slice(2))}`);

if (mode === 'works' || mode === 'fails') {
  const { comments } = JSON.parse(task('show'));
  for (const [i, comment] of comments.entries()) {
    console.log(`\x1b[32mworking on\x1b[0m ${comment.id}: ${comment.body}`);
    task('comment', comment.id, 'in-progress');
    if (mode === 'fails' && i === 1) {
      console.error('fake agent gave up');
      process.exit(3);
    }
    task('comment', comment.id, 'ready');
  }
  task('say', `Fixed ${comments.length} comments`);
} else if (mode === 'hangs') {
  const child = spawn('sleep', ['300'], { stdio: 'ignore' });
  fs.writeFileSync(path.join(root, 'agent-pids.json'), JSON.stringify({ agent: process.pid, grandchild: child.pid }));
  wait();
} else if (mode === 'chatty') {
  // ORVEL_FAKE_CHATTY_MB and ORVEL_FAKE_CHATTY_SECONDS make it longer and steadier, for benchmarks.
  const total = Number(process.env.ORVEL_FAKE_CHATTY_MB || 20) * 1024 * 1024;
  const pace = (Number(process.env.ORVEL_FAKE_CHATTY_SECONDS || 0) * 1000) / total;
  const line = `\x1b[1;34mchatty\x1b[0m ${'x'.repeat(990)}\r\n`;
  const chunk = line.repeat(64);
  const started = Date.now();
  for (let written = 0; written < total; written += chunk.length) {
    if (!process.stdout.write(chunk)) await new Promise((resolve) => process.stdout.once('drain', resolve));
    const ahead = started + written * pace - Date.now();
    if (ahead > 0) await new Promise((resolve) => setTimeout(resolve, ahead));
  }
  console.log('chatty done');
} else if (mode === 'forges') {
  fs.writeFileSync(path.join(root, 'agent-env.json'), JSON.stringify(process.env));
  wait();
} else if (mode === 'setup-valid' || mode === 'setup-invalid') {
  const config = JSON.parse(fs.readFileSync(path.join(root, '.quendry', 'project.json'), 'utf8'));
  const written =
    mode === 'setup-valid'
      ? { ...config, name: 'Set Up', capture: { program: 'scripts/capture', args: ['--all'] } }
      : { ...config, screens: 'home' };
  fs.writeFileSync(path.join(root, '.quendry', 'project.json'), JSON.stringify(written, null, 2));
} else {
  console.error(`unknown fake agent mode ${mode}`);
  process.exit(9);
}
