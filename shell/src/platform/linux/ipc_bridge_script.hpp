#pragma once

namespace platform::linux_backend {

// Injected at document start into the top frame. It exposes the desktop bridge to the interface
// and receives events from the shell through a private dispatch function. Commands travel as
// POSTs to the shell's own scheme: the shell answers them as it answers asset requests, without
// a JavaScript engine of its own.
inline constexpr const char* kIpcBridgeScript = R"JS(
(() => {
  const post = window.fetch.bind(window);
  const handlers = new Map();
  let nextId = 1;
  const toError = (failure) =>
    new Error(typeof failure === 'string' ? failure : (failure && failure.message) || String(failure));
  const invoke = (command, args) =>
    Promise.resolve()
      .then(() =>
        post('quendry://localhost/__quendry_ipc', {
          method: 'POST',
          headers: { 'Content-Type': 'application/json' },
          body: JSON.stringify({ command: String(command), args: args === undefined ? {} : args }),
        }))
      .then((response) => response.json())
      .then(
        (answer) => {
          if (answer && answer.ok) return answer.value;
          throw toError(answer ? answer.error : 'The shell gave no answer.');
        },
        (failure) => { throw toError(failure); });
  const listen = (event, handler) => {
    const id = nextId++;
    const name = String(event);
    if (!handlers.has(name)) handlers.set(name, new Map());
    handlers.get(name).set(id, handler);
    invoke('event.listen', { event: name, id }).catch((e) => console.error(e));
    return () => {
      const forEvent = handlers.get(name);
      if (!forEvent || !forEvent.delete(id)) return;
      if (forEvent.size === 0) handlers.delete(name);
      invoke('event.unlisten', { event: name, id }).catch((e) => console.error(e));
    };
  };
  const dispatch = (event, payload) => {
    const forEvent = handlers.get(event);
    if (!forEvent) return;
    for (const handler of [...forEvent.values()]) {
      try { handler(payload); } catch (e) { console.error(e); }
    }
  };
  Object.defineProperty(window, '__QUENDRY_DESKTOP__', {
    value: Object.freeze({ invoke, listen }),
  });
  Object.defineProperty(window, '__QUENDRY_DISPATCH__', { value: dispatch });
})();
)JS";

}  // namespace platform::linux_backend
