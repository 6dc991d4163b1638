// The real desktop window (WebKitGTK through WebKitWebDriver) on a fresh sandbox, with the engine
// the shell started, as every desktop test begins.
import {
  makeSandbox,
  requireDesktop,
  startSession,
  waitFor,
} from '../../shell/tests/e2e/harness.mjs';
import { engineAt } from './harness.mjs';

/**
 * Starts the shell; `prepare(sandbox)` may change its environment first. Answers
 * {sandbox, app, engine, close()}; a failed start leaves nothing behind.
 */
export async function openDesktop(prepare = () => {}) {
  requireDesktop();
  const sandbox = makeSandbox();
  let app;
  try {
    prepare(sandbox);
    app = await startSession(sandbox);
    const connection = await waitFor(() => sandbox.connection(), {
      what: 'the connection record',
    });
    const close = async () => {
      await app.stop();
      await sandbox.cleanup();
    };
    return { sandbox, app, engine: engineAt(connection), close };
  } catch (error) {
    await app?.stop();
    await sandbox.cleanup();
    throw error;
  }
}

// Runs in the page: presses the button with this accessible label or text.
const PRESS = `
  const [name] = arguments;
  const found = [...document.querySelectorAll('button')].find(
    (button) => button.getAttribute('aria-label') === name || button.textContent.trim() === name,
  );
  found?.click();
  done(Boolean(found));`;

/** Presses a button of the window by its label or text, once there is one. */
export const pressButton = (app, name) =>
  waitFor(() => app.run(PRESS, name), { what: `the button ${name}` });
