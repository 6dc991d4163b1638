import { useMemo } from 'react';
import { CaptureImage } from '../images';
import { useWorkspace, type Project } from '../workspace';
import { inventoryTiles } from './connect-model';

export function InventoryPreview({ project }: { project: Project | null }) {
  const captures = useWorkspace((state) => state.data.captures);
  const tiles = useMemo(
    () => (project ? inventoryTiles(project, captures) : []),
    [project, captures],
  );
  return (
    <section className="connect-inventory" aria-labelledby="connect-inventory-title">
      <h2 id="connect-inventory-title" className="connect-section-title">
        Inventory Preview
      </h2>
      {project ? (
        <ul className="inventory-grid">
          {tiles.map((tile) => (
            <li key={tile.screenId} className="inventory-tile">
              <CaptureImage
                className="inventory-phone"
                captureId={tile.captureId}
                thumbnail
                width={300}
                alt={tile.title}
                retryable={false}
              />
              <span className="inventory-caption">{tile.title}</span>
            </li>
          ))}
        </ul>
      ) : (
        <p className="connect-empty">No Inventory</p>
      )}
    </section>
  );
}
