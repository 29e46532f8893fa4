import { EllipsisHorizontalIcon } from '@heroicons/react/24/outline';
import { forwardRef, useEffect, useId, useRef, useState, type KeyboardEvent, type MouseEvent, type ReactNode } from 'react';

/**
 * The "More" button at the end of a narrow toolbar and the panel of the groups that did not fit.
 * The panel stays laid out while closed (hidden, out of the tab order) so its groups keep their
 * widths for the toolbar's measurements. Escape or a click elsewhere closes it; Escape, and a
 * button pressed inside, hand the focus back to "More".
 */
export const ToolbarMoreMenu = forwardRef<HTMLButtonElement, { children: ReactNode }>(function ToolbarMoreMenu(
  { children },
  moreRef,
) {
  const [isOpen, setIsOpen] = useState(false);
  const panelId = useId();
  const wrapperRef = useRef<HTMLDivElement>(null);
  const buttonRef = useRef<HTMLButtonElement | null>(null);

  const close = (returnFocus: boolean) => {
    setIsOpen(false);
    if (returnFocus) buttonRef.current?.focus();
  };

  useEffect(() => {
    if (!isOpen) return;
    const closeOutside = (event: PointerEvent) => {
      if (!wrapperRef.current?.contains(event.target as Node)) setIsOpen(false);
    };
    document.addEventListener('pointerdown', closeOutside);
    return () => document.removeEventListener('pointerdown', closeOutside);
  }, [isOpen]);

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Escape' && isOpen) {
      event.stopPropagation();
      close(true);
    }
  };
  // A command chosen in the panel closes it; fields (zoom mode, page number) keep it open.
  const onPanelClick = (event: MouseEvent) => {
    if ((event.target as Element).closest('button')) close(true);
  };

  return (
    <div ref={wrapperRef} className="relative shrink-0 whitespace-nowrap" onKeyDown={onKeyDown}>
      <button
        ref={(element) => {
          buttonRef.current = element;
          if (typeof moreRef === 'function') moreRef(element);
          else if (moreRef) moreRef.current = element;
        }}
        type="button"
        aria-expanded={isOpen}
        aria-controls={panelId}
        onClick={() => setIsOpen((open) => !open)}
        className="flex items-center gap-1 rounded p-1.5 text-sm text-gray-700 hover:bg-gray-100 focus:outline-none focus-visible:ring-2 focus-visible:ring-blue-600"
      >
        <EllipsisHorizontalIcon className="h-5 w-5" aria-hidden="true" />
        More
      </button>
      <div
        id={panelId}
        role="group"
        aria-label="More tools"
        onClick={onPanelClick}
        className={`absolute right-0 top-full z-50 mt-1 flex w-max flex-col items-end gap-2 rounded-lg border border-gray-200 bg-white p-2 shadow-lg ${
          isOpen ? '' : 'invisible'
        }`}
      >
        {children}
      </div>
    </div>
  );
});
