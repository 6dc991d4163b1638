import { Search, X } from 'lucide-react';
import { useRef, type ReactNode, type RefObject } from 'react';

interface SearchBoxProps {
  label: string;
  placeholder: string;
  value: string;
  onChange(value: string): void;
  /** Offers a button of this label that empties the box while it holds text. */
  clearLabel?: string;
  /** Stands where the clear button would, while there is nothing to clear. */
  hint?: ReactNode;
  inputRef?: RefObject<HTMLInputElement | null>;
  className?: string;
}

/** A search field with its icon; clearing hands the focus back to the field. */
export function SearchBox({
  label,
  placeholder,
  value,
  onChange,
  clearLabel,
  hint,
  inputRef,
  className,
}: SearchBoxProps) {
  const own = useRef<HTMLInputElement>(null);
  const input = inputRef ?? own;
  return (
    <label className={className ? `search-field ${className}` : 'search-field'}>
      <Search className="search-field-icon" aria-hidden />
      <input
        ref={input}
        type="search"
        aria-label={label}
        placeholder={placeholder}
        value={value}
        spellCheck={false}
        autoComplete="off"
        onChange={(event) => onChange(event.target.value)}
      />
      {value && clearLabel ? (
        <button
          type="button"
          className="search-field-clear"
          aria-label={clearLabel}
          onClick={() => {
            onChange('');
            input.current?.focus();
          }}
        >
          <X aria-hidden />
        </button>
      ) : (
        hint
      )}
    </label>
  );
}
