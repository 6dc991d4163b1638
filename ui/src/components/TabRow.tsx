import { useRef, type KeyboardEvent } from 'react';
import './tab-row.css';

export interface Tab<T extends string> {
  value: T;
  label: string;
  /** Shown beside the label when given. */
  count?: number;
}

interface TabRowProps<T extends string> {
  /** The tab list's accessible name. */
  label: string;
  tabs: readonly Tab<T>[];
  selected: T;
  onSelect(value: T): void;
}

const STEPS: Record<string, (index: number, length: number) => number> = {
  ArrowRight: (index, length) => (index + 1) % length,
  ArrowLeft: (index, length) => (index - 1 + length) % length,
  Home: () => 0,
  End: (_index, length) => length - 1,
};

/**
 * A row of tabs, each with its count if it has one. One tab stop: the arrows, Home and End move between the
 * tabs and select the one they reach.
 */
export function TabRow<T extends string>({ label, tabs, selected, onSelect }: TabRowProps<T>) {
  const row = useRef<HTMLDivElement>(null);
  const onKeyDown = (event: KeyboardEvent) => {
    const step = STEPS[event.key];
    if (!step) return;
    event.preventDefault();
    const index = step(
      tabs.findIndex((tab) => tab.value === selected),
      tabs.length,
    );
    onSelect(tabs[index].value);
    row.current?.querySelectorAll<HTMLElement>('[role="tab"]')[index]?.focus();
  };
  return (
    <div ref={row} className="tabs" role="tablist" aria-label={label} onKeyDown={onKeyDown}>
      {tabs.map((tab) => {
        const active = tab.value === selected;
        return (
          <button
            key={tab.value}
            type="button"
            role="tab"
            className="tabs-tab"
            aria-selected={active}
            tabIndex={active ? 0 : -1}
            onClick={() => onSelect(tab.value)}
          >
            <span className="tabs-label">{tab.label}</span>
            {tab.count !== undefined && <span className="tabs-count">{tab.count}</span>}
          </button>
        );
      })}
    </div>
  );
}
