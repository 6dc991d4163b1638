import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './theme';
import './components/controls.css';
import { InterfaceShell } from './shell/InterfaceShell';

// Start-up marks, read by the start-up bench beside the shell's own.
performance.mark('interface code run');
const root = document.getElementById('root');
if (!root) throw new Error('The page has no #root element.');

createRoot(root).render(
  <StrictMode>
    <InterfaceShell />
  </StrictMode>,
);
