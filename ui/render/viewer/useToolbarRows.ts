import { useCallback, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { nextToolbarRows, type ToolbarRows } from './toolbarLayout';

export interface ToolbarParts {
  toolbar: RefObject<HTMLElement | null>;
  /** The stretching gap of the one-row layout. */
  gap: RefObject<HTMLElement | null>;
  groups: readonly RefObject<HTMLElement | null>[];
}

/**
 * One or two toolbar rows, checked on the next frame after every size change of the toolbar
 * and whenever one of `contentKeys` (the tool's controls; a list of fixed length) changes.
 */
export function useToolbarRows({ toolbar, gap, groups }: ToolbarParts, contentKeys: readonly unknown[]): ToolbarRows {
  const [rows, setRows] = useState<ToolbarRows>(1);
  const frame = useRef(0);

  const scheduleCheck = useCallback(() => {
    cancelAnimationFrame(frame.current);
    frame.current = requestAnimationFrame(() => {
      const toolbarElement = toolbar.current;
      if (!toolbarElement) return;
      setRows((current) =>
        nextToolbarRows({
          rows: current,
          toolbarWidth: toolbarElement.clientWidth,
          gapWidth: gap.current?.offsetWidth ?? 0,
          groupWidths: groups.map((group) => group.current?.offsetWidth ?? 0),
        }),
      );
    });
    // The refs are stable; their elements are read when the frame comes.
  }, []);

  useLayoutEffect(() => {
    const element = toolbar.current;
    if (!element || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(scheduleCheck);
    observer.observe(element);
    return () => {
      observer.disconnect();
      cancelAnimationFrame(frame.current);
    };
  }, [toolbar, scheduleCheck]);

  useLayoutEffect(scheduleCheck, [...contentKeys, rows, scheduleCheck]);

  return rows;
}
