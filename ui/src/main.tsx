import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './theme';

function App() {
  return <h1 style={{ fontFamily: 'var(--font-serif)' }}>Quendry</h1>;
}

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
