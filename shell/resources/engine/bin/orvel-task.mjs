// orvel-task: how an agent reports on the Quendry task it runs. The engine
// puts it on the agent's PATH with ORVEL_ENGINE_URL, ORVEL_TASK_TOKEN set.
//   orvel-task show                           the task and its comments, as JSON
//   orvel-task comment ID in-progress|ready   moves one of its comments forward
//   orvel-task say TEXT                       posts a progress note (1 to 500 characters)
const USAGE = 'usage: orvel-task show | comment ID in-progress|ready | say TEXT';

function fail(message, status = 1) {
  process.stderr.write(`orvel-task: ${message}\n`);
  process.exit(status);
}

async function call(method, target, body) {
  const base = process.env.ORVEL_ENGINE_URL;
  const token = process.env.ORVEL_TASK_TOKEN;
  if (!base || !token) fail('ORVEL_ENGINE_URL and ORVEL_TASK_TOKEN are not set: run this inside a Quendry agent task.');
  let res;
  try {
    res = await fetch(`${base}${target}`, {
      method,
      headers: { Authorization: `Bearer ${token}`, ...(body ? { 'Content-Type': 'application/json' } : {}) },
      body: body ? JSON.stringify(body) : undefined,
    });
  } catch (error) {
    fail(`the engine cannot be reached: ${error.cause?.message ?? error.message}`);
  }
  const answer = await res.json().catch(() => ({}));
  if (!res.ok) fail(answer.error ?? `the engine answered ${res.status}`);
  return answer;
}

const [command, ...rest] = process.argv.slice(2);
if (command === 'show' && rest.length === 0) {
  process.stdout.write(`${JSON.stringify(await call('GET', '/task'), null, 2)}\n`);
} else if (command === 'comment' && rest.length === 2 && ['in-progress', 'ready'].includes(rest[1])) {
  const comment = await call('POST', `/task/comments/${encodeURIComponent(rest[0])}`, { status: rest[1] });
  process.stdout.write(`${comment.id} is ${comment.status}\n`);
} else if (command === 'say' && rest.length > 0) {
  await call('POST', '/task/activity', { message: rest.join(' ') });
} else {
  fail(USAGE, 2);
}
