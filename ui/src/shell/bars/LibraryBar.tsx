import { ArrowLeft, Download, Plus } from 'lucide-react';
import { transferHandlers } from '../../slots';
import { storeAction } from '../../workspace';
import type { ProjectView } from '../project-view';
import { shellStore, useShell } from '../store';
import { BarEnd } from './BarEnd';
import { QuendryMark } from './QuendryMark';

/** The bar of the library and connect pages, and of a workspace without a project. */
export function LibraryBar({ view }: { view: ProjectView }) {
  const page = useShell((state) => state.page);
  const transferring = useShell((state) => state.transferring);
  const importProject = transferHandlers.importProject;

  return (
    <header className="top-bar library-bar">
      <div className="top-bar-group">
        <button
          type="button"
          className="button button-ghost brand-button"
          onClick={() => shellStore.getState().setPage('library')}
        >
          {page === 'connect' ? <ArrowLeft aria-hidden /> : <QuendryMark />}
          <span className="brand-name">Quendry</span>
        </button>
      </div>
      <div className="top-bar-spacer" />
      <div className="top-bar-group top-bar-end">
        {page === 'library' && importProject && (
          <button
            type="button"
            className="button"
            disabled={transferring}
            onClick={() => void storeAction(importProject)}
          >
            <Download aria-hidden />
            {transferring ? 'Importing…' : 'Import'}
          </button>
        )}
        {page === 'library' && (
          <button
            type="button"
            className="button button-primary"
            onClick={() => shellStore.getState().setPage('connect')}
          >
            <Plus aria-hidden />
            Open Project
          </button>
        )}
        <BarEnd project={view.project} view={view} />
      </div>
    </header>
  );
}
