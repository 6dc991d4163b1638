import type { ReactNode } from 'react';

/** A page's one main landmark, named by its one level-one heading (read, not shown). */
export function PageMain({ title, children }: { title: string; children: ReactNode }) {
  return (
    <main className="page-main">
      <h1 className="visually-hidden">{title}</h1>
      {children}
    </main>
  );
}
