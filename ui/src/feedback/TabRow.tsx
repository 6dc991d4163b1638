import { useRef, type KeyboardEvent } from 'react';

export interface TabEntry<T extends string> {
  id: T;
  count: number;
}

interface TabRowProps<T extends string> {
  /** The tablist's accessible name. */
  label: string;
  /** Prefix of the tab and tab panel element ids. */
  idPrefix: string;
  tabs: readonly TabEntry<T>[];
  selected: T;
  onSelect(tab: T): void;
}

export const tabId = (prefix: string, tab: string) => `${prefix}-tab-${tab}`;
export const tabPanelId = (prefix: string, tab: string) => `${prefix}-panel-${tab}`;

/** A row of tabs with counts; the arrow keys, Home and End move between them. */
export function TabRow<T extends string>({
  label,
  idPrefix,
  tabs,
  selected,
  onSelect,
}: TabRowProps<T>) {
  const row = useRef<HTMLDivElement>(null);
  const onKeyDown = (event: KeyboardEvent) => {
    const at = tabs.findIndex((tab) => tab.id === selected);
    const moves: Record<string, number> = {
      ArrowRight: (at + 1) % tabs.length,
      ArrowLeft: (at - 1 + tabs.length) % tabs.length,
      Home: 0,
      End: tabs.length - 1,
    };
    if (!(event.key in moves)) return;
    event.preventDefault();
    const next = tabs[moves[event.key]].id;
    onSelect(next);
    row.current?.querySelector<HTMLElement>(`#${CSS.escape(tabId(idPrefix, next))}`)?.focus();
  };
  return (
    <div ref={row} className="tab-row" role="tablist" aria-label={label} onKeyDown={onKeyDown}>
      {tabs.map((tab) => (
        <button
          key={tab.id}
          type="button"
          role="tab"
          id={tabId(idPrefix, tab.id)}
          aria-selected={tab.id === selected}
          aria-controls={tabPanelId(idPrefix, tab.id)}
          tabIndex={tab.id === selected ? 0 : -1}
          className="tab-row-tab"
          onClick={() => onSelect(tab.id)}
        >
          {tab.id}
          <span className="count">{tab.count}</span>
        </button>
      ))}
    </div>
  );
}
