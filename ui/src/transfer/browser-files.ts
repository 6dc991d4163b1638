/*
 * The plain-browser side of moving project files: one hidden file input for picking a file to
 * import, and a download link for an exported one.
 */

let input: HTMLInputElement | null = null;
let settle: ((file: File | null) => void) | null = null;

function finish(file: File | null) {
  const done = settle;
  settle = null;
  // Cleared at once, so that picking the same file again is a change too.
  if (input) input.value = '';
  done?.(file);
}

function hiddenInput(accept: string): HTMLInputElement {
  if (!input) {
    input = document.createElement('input');
    input.type = 'file';
    input.hidden = true;
    input.addEventListener('change', () => finish(input?.files?.[0] ?? null));
    input.addEventListener('cancel', () => finish(null));
    document.body.append(input);
  }
  input.accept = accept;
  return input;
}

/** Opens the browser's file picker; null when the user cancels. Call from a user's press. */
export function pickFile(accept: string): Promise<File | null> {
  const picker = hiddenInput(accept);
  // A picker closed without either event (older browsers) leaves its promise behind; the next
  // pick settles it as cancelled.
  settle?.(null);
  return new Promise((resolve) => {
    settle = resolve;
    picker.click();
  });
}

const RELEASE_DELAY_MS = 1_000;

export function offerDownload(file: Blob, name: string): void {
  const url = URL.createObjectURL(file);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), RELEASE_DELAY_MS);
}
