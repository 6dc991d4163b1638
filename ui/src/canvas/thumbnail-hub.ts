/*
 * The cards' 56-pixel thumbnails, decoded once for every surface that draws cards itself (the
 * minimap, and the map far out). A surface asks for a card's picture when it draws and hears of
 * the cards whose picture changed.
 */

type Listener = (ids: readonly string[]) => void;

interface Entry {
  url: string;
  image: HTMLImageElement | null;
}

export function createThumbnailHub(createImage: () => HTMLImageElement = () => new Image()) {
  const entries = new Map<string, Entry>();
  const listeners = new Set<Listener>();
  const tell = (id: string) => {
    for (const listener of listeners) listener([id]);
  };

  return {
    /** The card's thumbnail address, or null while it has none. */
    set(id: string, url: string | null) {
      const current = entries.get(id);
      if ((current?.url ?? null) === url) return;
      if (url === null) {
        entries.delete(id);
        tell(id);
        return;
      }
      // The card keeps its former picture until the new one is ready.
      const entry: Entry = { url, image: current?.image ?? null };
      entries.set(id, entry);
      const image = createImage();
      image.src = url;
      // Decoded before it is handed out, so that drawing never waits on a decode.
      image.decode().then(
        () => {
          if (entries.get(id) !== entry) return;
          entry.image = image;
          tell(id);
        },
        () => {},
      );
    },
    /** The card's decoded picture, if it has one. */
    image(id: string): HTMLImageElement | null {
      return entries.get(id)?.image ?? null;
    },
    subscribe(listener: Listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
  };
}

export type ThumbnailHub = ReturnType<typeof createThumbnailHub>;
