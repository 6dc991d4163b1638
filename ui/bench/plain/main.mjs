// The baseline of the canvas benchmark: a plain @xyflow/react page with as many default nodes
// (card-sized) and chain connections as the generated project has cards. It takes the same
// wheel input as the screen canvas (scrolling pans, Control-scrolling zooms) so one script
// drives both. Query: ?cards=N
import { createElement as h } from 'react';
import { createRoot } from 'react-dom/client';
import { ReactFlow } from '@xyflow/react';
import '@xyflow/react/dist/style.css';

const count = Number(new URLSearchParams(location.search).get('cards') ?? 250);
const columns = Math.ceil(Math.sqrt(count * 2));
const nodes = Array.from({ length: count }, (_, i) => ({
  id: String(i),
  position: { x: (i % columns) * 300, y: Math.floor(i / columns) * 640 },
  data: { label: `Screen ${i}` },
  style: { width: 236, height: 511 },
}));
const edges = nodes
  .slice(1)
  .map((node, i) => ({ id: `e${i}`, source: String(i), target: node.id }));

function Plain() {
  return h(ReactFlow, {
    defaultNodes: nodes,
    defaultEdges: edges,
    fitView: true,
    minZoom: 0.015,
    maxZoom: 2,
    panOnScroll: true,
    zoomOnScroll: false,
    zoomActivationKeyCode: ['Meta', 'Control'],
  });
}

createRoot(document.getElementById('root')).render(h(Plain));
