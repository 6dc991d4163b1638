import {
  getNodesBounds,
  ReactFlow,
  useReactFlow,
  useReactFlowStoreApi,
  useViewportStore,
  type NodeMouseHandler,
  type OnMove,
  type OnMoveEnd,
  type OnNodeDrag,
  type ViewportStore,
} from '@xyflow/react';
import {
  useCallback,
  useEffect,
  useEffectEvent,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type MouseEvent,
} from 'react';
import { useStore } from 'zustand';
import { engineJson } from '../engine';
import { afterLayout } from '../lib/after-layout';
import { browserStorage, errorMessage } from '../lib/storage';
import { createSettle } from '../lib/settle';
import { shellStore } from '../shell/store';
import { storeAction, workspaceStore } from '../workspace';
import type { Project } from '../workspace/records';
import { takeWaitingFit, type FitRegionDetail } from '../directory/fit-region';
import { canvasKeyAction, keyBelongsElsewhere } from './canvas-keys';
import { followCanvasVariables } from './canvas-variables';
import { createCardViewHub } from './card-view';
import { CardViewContext } from './card-view-context';
import { createCanvasLists } from './canvas-store';
import { arrowTarget, selectionNodeId } from './cards';
import { CanvasOverlays } from './CanvasOverlays';
import { CardSheet } from './CardSheet';
import { CardThumbnails } from './CardThumbnails';
import { dropPositions } from './drop-positions';
import { clearPadding, cornerOverlay, FIT_FRACTION } from './fit-padding';
import { computeArrangement, type Rect } from './layout';
import { LinkLayer } from './LinkLayer';
import { createLinkPlaces } from './link-places';
import { buildLinks } from './links';
import {
  createViewportSaver,
  readMapOptions,
  readViewport,
  writeMapOptions,
  writeViewport,
  type MapOptions,
  type Tool,
} from './map-options';
import { animationMs, VIEW_SETTLE_MS } from './motion';
import { createMovingLayer } from './moving-layer';
import { useArrivingNodes } from './use-arriving-nodes';
import { sheetPending } from './arriving-nodes';
import type { CanvasNode, ScreenNode } from './nodes';
import { RegionHull } from './RegionHull';
import { prefitTitles, TITLE_INSET } from './region-titles';
import { ScreenCard } from './ScreenCard';
import { createThumbnailHub } from './thumbnail-hub';
import { useCanvasModel } from './use-canvas-model';
import { WorldGrid } from './WorldGrid';
import { ZoomDock } from './ZoomDock';
import { bandOf, MAX_ZOOM, MIN_ZOOM, stepIn, stepOut } from './zoom';

const storage = browserStorage();

/** Registered once: a new object here would make the canvas component remount every node. */
const NODE_TYPES = { screen: ScreenCard, region: RegionHull };
const PRO_OPTIONS = { hideAttribution: true };
const ALL_BUTTONS = [0, 1, 2];
const OTHER_BUTTONS = [1, 2];
const PAN_KEY = 'Space';
const ZOOM_KEYS = ['Meta', 'Control'];
const INITIAL_MAX_ZOOM = 0.42;
const FOLLOW_ZOOM = 0.42;
const DETAIL_ZOOM = 0.9;
const CARD_MIDDLE = { x: 118, y: 255 };
/** How near a connection, in screen pixels, the pointer counts as on it. */
const LINK_REACH = 10;

const bandSelector = (state: ViewportStore) => bandOf(state.transform[2]);

function disclosureOrDialogOpen(): boolean {
  return (
    shellStore.getState().disclosure !== null ||
    document.querySelector('[aria-modal="true"], dialog[open]') !== null
  );
}

export function CanvasView({ project }: { project: Project }) {
  const projectId = project.id;
  const flow = useReactFlow<CanvasNode>();
  const [options, setOptionsState] = useState<MapOptions>(() => readMapOptions(storage, projectId));
  const model = useCanvasModel(project, options.states);
  const { screens, layout } = model;
  const band = useViewportStore(bandSelector);
  const root = useRef<HTMLDivElement>(null);
  const { viewportStore } = useReactFlowStoreApi();
  const [cardView] = useState(() =>
    createCardViewHub(viewportStore, () => window.devicePixelRatio),
  );
  useEffect(() => cardView.start(), [cardView]);
  useLayoutEffect(() => followCanvasVariables(viewportStore), [viewportStore]);

  const [thumbnails] = useState(() => createThumbnailHub());
  const [lists] = useState(() => createCanvasLists(model.nodes));
  const nodes = useStore(lists, (state) => state.nodes);
  const flowNodes = useArrivingNodes(nodes, useStore(cardView.view, sheetPending));
  const [initialViewport] = useState(() => readViewport(storage, projectId, layout.gridFallback));
  const [saver] = useState(() =>
    createViewportSaver((view) => writeViewport(storage, projectId, view)),
  );

  useLayoutEffect(() => lists.getState().rebuild(model.nodes), [lists, model.nodes]);

  const configEdges = project.config.edges;
  const selectedScreen = model.selectedScreen;
  useLayoutEffect(() => {
    const links = options.links
      ? buildLinks({ edges: configEdges, screens, slots: layout.slots, band, selectedScreen })
      : [];
    lists.getState().setLinks(links);
  }, [lists, options.links, configEdges, screens, layout, band, selectedScreen]);

  useEffect(() => () => saver.flush(), [saver]);
  useEffect(() => {
    if (!root.current) return;
    const titles = layout.regions.map((region) => ({
      name: region.name,
      width: Math.round(region.width - TITLE_INSET),
    }));
    return prefitTitles(root.current, titles);
  }, [layout.regions]);
  // Fits keep the map clear of the overlays in the canvas's corners, measured as they stand.
  const fitPadding = useCallback((content: Rect) => {
    const canvas = root.current;
    if (!canvas?.parentElement) return `${FIT_FRACTION * 100}%` as const;
    const frame = canvas.getBoundingClientRect();
    const overlays = [...canvas.parentElement.querySelectorAll('[data-corner-overlay]')].map(
      (overlay) => cornerOverlay(frame, overlay.getBoundingClientRect()),
    );
    return clearPadding(frame, content, overlays);
  }, []);
  const fitAll = useCallback(
    (animated: boolean, maxZoom = MAX_ZOOM) => {
      const padding = fitPadding(getNodesBounds(lists.getState().nodes));
      void flow.fitView({ padding, maxZoom, duration: animated ? animationMs() : 0 });
    },
    [flow, lists, fitPadding],
  );
  const fitRect = useCallback(
    (rect: Rect) =>
      void flow.fitBounds(rect, { padding: fitPadding(rect), duration: animationMs() }),
    [flow, fitPadding],
  );

  // Without a usable stored viewport the canvas starts by fitting everything in.
  useEffect(() => {
    if (initialViewport === null) fitAll(false, INITIAL_MAX_ZOOM);
  }, [fitAll, initialViewport]);

  useEffect(() => writeMapOptions(storage, projectId, options), [projectId, options]);
  const setTool = useCallback(
    (tool: Tool) => setOptionsState((current) => ({ ...current, tool })),
    [],
  );
  const toggleStates = useCallback(() => {
    lists.getState().startOver();
    setOptionsState((current) => ({ ...current, states: !current.states }));
  }, [lists]);
  const toggleLinks = useCallback(
    () => setOptionsState((current) => ({ ...current, links: !current.links })),
    [],
  );

  const zoomTo = useCallback(
    (zoom: number, animated: boolean) =>
      void flow.zoomTo(zoom, { duration: animated ? animationMs() : 0 }),
    [flow],
  );
  // Centred in the canvas as it is laid out: a selection also opens the screen panel, which
  // narrows the canvas before the canvas component has measured it again.
  const centreOn = useCallback(
    (node: CanvasNode, minimumZoom: number) => {
      const size = root.current?.getBoundingClientRect();
      if (!size) return;
      const zoom = Math.max(minimumZoom, flow.getZoom());
      const x = size.width / 2 - (node.position.x + CARD_MIDDLE.x) * zoom;
      const y = size.height / 2 - (node.position.y + CARD_MIDDLE.y) * zoom;
      void flow.setViewport({ x, y, zoom }, { duration: animationMs() });
    },
    [flow],
  );

  // Selection follow: a new selection (not the one the canvas appeared with) is centred.
  const selectedState = model.selectedState;
  const followed = useRef(`${selectedScreen}\n${selectedState}`);
  const follow = useEffectEvent((screenId: string, stateId: string) => {
    const screen = screens.find((candidate) => candidate.id === screenId);
    const id = selectionNodeId(screen, stateId, options.states);
    const node = id ? flow.getNode(id) : undefined;
    if (node) centreOn(node, FOLLOW_ZOOM);
  });
  // Once the frame showing the selection (and the panel it opens) is laid out, so that measuring
  // the canvas does not lay the page out in the middle of the selection's render.
  useEffect(() => {
    const key = `${selectedScreen}\n${selectedState}`;
    if (key === followed.current) return;
    followed.current = key;
    if (selectedScreen !== null) return afterLayout(() => follow(selectedScreen, selectedState));
  }, [selectedScreen, selectedState]);

  const onKey = useEffectEvent((event: KeyboardEvent) => {
    if (keyBelongsElsewhere(event.target) || disclosureOrDialogOpen()) return;
    const action = canvasKeyAction(event);
    if (!action) return;
    if (action.kind === 'arrow') {
      const workspace = workspaceStore.getState();
      // With nothing selected, arrows start a walk only from the focused canvas; elsewhere
      // they stay the page's.
      const focused = root.current?.contains(document.activeElement) ?? false;
      if (workspace.selectedScreen === null && !focused) return;
      event.preventDefault();
      event.stopPropagation();
      const target = arrowTarget(action.key, workspace.selectedScreen, screens, configEdges);
      if (target !== null) workspace.selectScreen(target);
      return;
    }
    event.preventDefault();
    switch (action.kind) {
      case 'fit':
        return fitAll(true);
      case 'actual-size':
        return zoomTo(1, true);
      case 'step':
        return zoomTo(
          action.direction === 'in' ? stepIn(flow.getZoom()) : stepOut(flow.getZoom()),
          true,
        );
      case 'tool':
        return setTool(action.tool);
      case 'toggle':
        return action.option === 'states' ? toggleStates() : toggleLinks();
    }
  });
  useEffect(() => {
    const listener = (event: KeyboardEvent) => onKey(event);
    window.addEventListener('keydown', listener, true);
    return () => window.removeEventListener('keydown', listener, true);
  }, []);

  const fitRegion = useEffectEvent((group: string) => {
    const region = layout.regions.find((candidate) => candidate.group === group);
    const node = region ? flow.getNode(region.id) : undefined;
    if (!node) return;
    // A region is fitted with the plain padding: it is looked at, not the whole map.
    void flow.fitBounds(
      { x: node.position.x, y: node.position.y, width: node.width ?? 0, height: node.height ?? 0 },
      { padding: `${FIT_FRACTION * 100}%`, duration: animationMs() },
    );
  });
  useEffect(() => {
    const listener = (event: Event) => {
      const detail = (event as CustomEvent<Partial<FitRegionDetail> | null>).detail;
      if (detail?.projectId !== projectId || detail.group === undefined) return;
      event.preventDefault();
      fitRegion(detail.group);
    };
    window.addEventListener('orvel:fit-region', listener);
    const waiting = takeWaitingFit(projectId);
    if (waiting) fitRegion(waiting.group);
    return () => window.removeEventListener('orvel:fit-region', listener);
  }, [projectId]);

  const onNodeClick: NodeMouseHandler<CanvasNode> = useCallback(
    (_event, node) => {
      if (node.type !== 'screen') return;
      const workspace = workspaceStore.getState();
      workspace.selectScreen(node.data.screen.id);
      workspace.update({
        selectedState: node.data.stateId,
        ...(options.tool === 'Comment' ? { inspectorTab: 'Feedback' as const } : {}),
      });
    },
    [options.tool],
  );
  const onNodeDoubleClick: NodeMouseHandler<CanvasNode> = useCallback(
    (_event, node) => {
      if (node.type === 'screen') centreOn(node, DETAIL_ZOOM);
    },
    [centreOn],
  );
  const [linkPlaces] = useState(createLinkPlaces);
  const linkUnder = useCallback(
    (event: MouseEvent) =>
      linkPlaces.fromAt(
        lists.getState(),
        flow.screenToFlowPosition({ x: event.clientX, y: event.clientY }),
        LINK_REACH / flow.getZoom(),
      ),
    [linkPlaces, lists, flow],
  );
  const onPaneClick = useCallback(
    (event: MouseEvent) => {
      const from = linkUnder(event);
      if (from !== null) workspaceStore.getState().selectScreen(from);
    },
    [linkUnder],
  );
  const onPaneMouseMove = useCallback(
    (event: MouseEvent) =>
      root.current?.classList.toggle('is-over-link', linkUnder(event) !== null),
    [linkUnder],
  );
  const onPaneMouseLeave = useCallback(() => root.current?.classList.remove('is-over-link'), []);
  const onDoubleClick = useCallback(
    (event: MouseEvent) => {
      if ((event.target as Element).classList.contains('react-flow__pane')) {
        zoomTo(stepOut(flow.getZoom()), false);
      }
    },
    [flow, zoomTo],
  );
  // A drag of several selected cards reports them all, whether it began on a card or on the
  // selection's box.
  const onCardsDropped = useCallback(
    (nodes: CanvasNode[]) => {
      if (options.states) return;
      const dropped = new Map(
        nodes
          .filter((node): node is ScreenNode => node.type === 'screen')
          .map((node) => [node.data.screen.id, node.position]),
      );
      const request = dropPositions(projectId, dropped, screens, layout);
      if (request) void storeAction(() => engineJson(request.path, request.body));
    },
    [options.states, layout, screens, projectId],
  );
  const onNodeDragStop: OnNodeDrag<CanvasNode> = useCallback(
    (_event, _node, nodes) => onCardsDropped(nodes),
    [onCardsDropped],
  );
  const onSelectionDragStop = useCallback(
    (_event: unknown, nodes: CanvasNode[]) => onCardsDropped(nodes),
    [onCardsDropped],
  );
  // Zoom steps and scrolls each report their own end, and one may end while the other goes on,
  // so the layer is made sharp only once the view itself has been still for a moment.
  const moved = useRef<(zoom: number) => void>(null);
  useEffect(() => {
    const layer = createMovingLayer({
      add: () => root.current?.classList.add('is-layered'),
      remove: () => root.current?.classList.remove('is-layered'),
    });
    const zoomNow = () => viewportStore.getState().transform[2];
    layer.rested(zoomNow());
    const stillness = createSettle(() => layer.rested(zoomNow()), VIEW_SETTLE_MS);
    moved.current = (zoom) => {
      layer.moved(zoom);
      stillness.moved();
    };
    return () => {
      stillness.cancel();
      layer.stop();
    };
  }, [viewportStore]);
  const onMove: OnMove = useCallback((_event, viewport) => moved.current?.(viewport.zoom), []);
  const onMoveEnd: OnMoveEnd = useCallback((_event, viewport) => saver.moved(viewport), [saver]);

  const [arranging, setArranging] = useState(false);
  const arrange = useCallback(async () => {
    setArranging(true);
    try {
      const arrangement = computeArrangement(screens, options.states);
      try {
        await engineJson('/positions', {
          projectId,
          layout: 'light-table',
          positions: arrangement.positions,
        });
      } catch (failure) {
        workspaceStore.getState().update({ error: errorMessage(failure) });
        return;
      }
      await workspaceStore.getState().refresh();
      // Let the refreshed snapshot rebuild the nodes first, then put them on the grid.
      await new Promise((resolve) => requestAnimationFrame(resolve));
      lists.getState().place(arrangement.layout, options.states);
      fitRect(arrangement.bounds);
    } finally {
      setArranging(false);
    }
  }, [screens, options.states, projectId, lists, fitRect]);

  const selectedLabel = useMemo(() => {
    const index = screens.findIndex((screen) => screen.id === selectedScreen);
    return index < 0 ? null : layout.labels[index];
  }, [screens, layout, selectedScreen]);

  const tool = options.tool;
  return (
    <CardViewContext value={cardView}>
      <div className="canvas-frame">
        {/* The canvas root carries the band and the canvas variables; the overlays stand
          outside it, so a zoom step restyles the map alone. */}
        {/* One tab stop for the whole map: the arrow keys walk its cards from here. */}
        <div
          className="screen-canvas"
          data-band={band}
          data-tool={tool}
          ref={root}
          tabIndex={0}
          role="application"
          aria-label="Screen Canvas"
        >
          <WorldGrid root={root} />
          <ReactFlow<CanvasNode>
            nodes={flowNodes}
            nodeTypes={NODE_TYPES}
            onNodesChange={lists.getState().apply}
            onNodeClick={onNodeClick}
            onNodeDoubleClick={onNodeDoubleClick}
            onPaneClick={onPaneClick}
            onPaneMouseMove={onPaneMouseMove}
            onPaneMouseLeave={onPaneMouseLeave}
            onNodeDragStop={onNodeDragStop}
            onSelectionDragStop={onSelectionDragStop}
            onMove={onMove}
            onMoveEnd={onMoveEnd}
            onDoubleClick={onDoubleClick}
            defaultViewport={initialViewport ?? undefined}
            minZoom={MIN_ZOOM}
            maxZoom={MAX_ZOOM}
            nodesDraggable={tool === 'Select'}
            nodesConnectable={false}
            nodesFocusable={false}
            elementsSelectable
            selectionOnDrag={tool === 'Select'}
            panOnDrag={tool === 'Pan' ? ALL_BUTTONS : OTHER_BUTTONS}
            panActivationKeyCode={PAN_KEY}
            panOnScroll
            zoomOnScroll={false}
            zoomActivationKeyCode={ZOOM_KEYS}
            zoomOnPinch
            zoomOnDoubleClick={false}
            deleteKeyCode={null}
            elevateNodesOnSelect={false}
            onlyRenderVisibleElements
            proOptions={PRO_OPTIONS}
          >
            <LinkLayer lists={lists} places={linkPlaces} />
            <CardSheet nodes={nodes} thumbnails={thumbnails} />
          </ReactFlow>
        </div>
        <CanvasOverlays
          band={band}
          region={selectedLabel?.regionName ?? null}
          hasScreens={screens.length > 0}
          matching={model.matching}
          tool={tool}
          showStates={options.states}
          showLinks={options.links}
          arranging={arranging}
          onArrange={arrange}
          onTool={setTool}
          onToggleStates={toggleStates}
          onToggleLinks={toggleLinks}
        />
        <div className="visually-hidden" role="status">
          {selectedLabel?.displayTitle}
        </div>
        <CardThumbnails nodes={nodes} hub={thumbnails} />
        <ZoomDock nodes={nodes} thumbnails={thumbnails} onZoom={zoomTo} onFitAll={fitAll} />
      </div>
    </CardViewContext>
  );
}
