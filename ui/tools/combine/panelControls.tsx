import { ChevronDownIcon, ChevronRightIcon } from '@heroicons/react/24/outline';
import { useId, type ReactNode } from 'react';

export interface ChoiceOption<T extends string> {
  value: T;
  label: string;
  description: string;
}

/** A titled group of radio buttons, each with a line saying what it does. */
export function RadioGroup<T extends string>({
  title,
  name,
  options,
  value,
  onChange,
}: {
  title: string;
  name: string;
  options: readonly ChoiceOption<T>[];
  value: T;
  onChange: (value: T) => void;
}) {
  return (
    <fieldset className="space-y-2">
      <legend className="mb-1 text-sm font-semibold text-gray-900">{title}</legend>
      {options.map((option) => (
        <label key={option.value} className="flex cursor-pointer items-start gap-2 text-sm">
          <input
            type="radio"
            name={name}
            checked={value === option.value}
            onChange={() => onChange(option.value)}
            className="mt-0.5 h-4 w-4 accent-blue-600"
          />
          <span>
            <span className="block font-medium text-gray-800">{option.label}</span>
            <span className="block text-xs text-gray-500">{option.description}</span>
          </span>
        </label>
      ))}
    </fieldset>
  );
}

/** A checkbox with an optional line saying what it does. */
export function Checkbox({
  label,
  description,
  checked,
  onChange,
}: {
  label: string;
  description?: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}) {
  return (
    <label className="flex cursor-pointer items-start gap-2 text-sm">
      <input
        type="checkbox"
        checked={checked}
        onChange={(event) => onChange(event.target.checked)}
        className="mt-0.5 h-4 w-4 accent-blue-600"
      />
      <span>
        <span className="block font-medium text-gray-800">{label}</span>
        {description && <span className="block text-xs text-gray-500">{description}</span>}
      </span>
    </label>
  );
}

/** A section that opens and closes from its title; `onReset` adds a "Reset" link while open. */
export function CollapsibleSection({
  title,
  isOpen,
  onToggle,
  onReset,
  children,
}: {
  title: string;
  isOpen: boolean;
  onToggle: () => void;
  onReset?: () => void;
  children: ReactNode;
}) {
  const contentId = useId();
  const Chevron = isOpen ? ChevronDownIcon : ChevronRightIcon;
  return (
    <section className="rounded-lg border border-gray-200">
      <div className="flex items-center justify-between px-3 py-2">
        <button
          type="button"
          onClick={onToggle}
          aria-expanded={isOpen}
          aria-controls={contentId}
          className="flex items-center gap-1.5 text-sm font-semibold text-gray-900"
        >
          <Chevron className="h-4 w-4" aria-hidden="true" />
          {title}
        </button>
        {isOpen && onReset && (
          <button type="button" onClick={onReset} className="text-xs text-blue-600 hover:underline">
            Reset
          </button>
        )}
      </div>
      {isOpen && (
        <div id={contentId} className="space-y-4 border-t border-gray-200 px-3 py-3">
          {children}
        </div>
      )}
    </section>
  );
}
