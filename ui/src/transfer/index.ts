import { desktopBridge, engineFetch, engineJson } from '../engine';
import { shellStore } from '../shell/store';
import { workspaceStore } from '../workspace';
import { offerDownload, pickFile } from './browser-files';
import { createTransferHandlers } from './transfer-handlers';

/** The interface's import and export handlers. */
export const transferHandlers = createTransferHandlers({
  desktop: desktopBridge,
  engineFetch: (path, body) => engineFetch(path, body),
  engineJson: (path, body) => engineJson(path, body),
  workspace: workspaceStore,
  shell: shellStore,
  pickFile,
  offerDownload,
});
