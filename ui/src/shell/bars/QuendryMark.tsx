/** The product mark: a small canvas of screens, drawn in the accent colour. */
export function QuendryMark() {
  return (
    <svg className="quendry-mark" viewBox="0 0 16 16" aria-hidden>
      <rect x="1.5" y="2" width="5.5" height="8.5" rx="1.4" />
      <rect x="9" y="5.5" width="5.5" height="8.5" rx="1.4" />
    </svg>
  );
}
