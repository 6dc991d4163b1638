import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './theme';
import './components/controls.css';
import { InterfaceShell } from './shell/InterfaceShell';

const root = document.getElementById('root');
if (!root) throw new Error('The page has no #root element.');

createRoot(root).render(
  <StrictMode>
    <InterfaceShell />
  </StrictMode>,
);
