import { useCallback, useLayoutEffect, useState, type RefObject } from 'react';
import { TOOLBAR_GROUPS, overflowingGroups, type ToolbarGroup } from './toolbarLayout';

export interface ToolbarParts {
  toolbar: RefObject<HTMLElement | null>;
  more: RefObject<HTMLElement | null>;
  groups: Readonly<Record<ToolbarGroup, RefObject<HTMLElement | null>>>;
}

function sameGroups(a: readonly ToolbarGroup[], b: readonly ToolbarGroup[]) {
  return a.length === b.length && a.every((group, index) => group === b[index]);
}

/**
 * The groups the toolbar shows in its "More" menu, checked before paint whenever the toolbar or
 * one of its groups changes size. A group keeps its natural width in the menu too (the menu
 * lays each one out as on the row), so widths can be read wherever a group is.
 */
export function useToolbarOverflow({ toolbar, more, groups }: ToolbarParts): ToolbarGroup[] {
  const [overflowed, setOverflowed] = useState<ToolbarGroup[]>([]);

  const check = useCallback(() => {
    const toolbarElement = toolbar.current;
    if (!toolbarElement) return;
    const style = getComputedStyle(toolbarElement);
    const available = toolbarElement.clientWidth - parseFloat(style.paddingLeft || '0') - parseFloat(style.paddingRight || '0');
    const groupWidths = Object.fromEntries(
      TOOLBAR_GROUPS.map((group) => [group, groups[group].current?.offsetWidth ?? 0]),
    ) as Record<ToolbarGroup, number>;
    const next = overflowingGroups({ available, groupWidths, moreButtonWidth: more.current?.offsetWidth ?? 40 });
    setOverflowed((current) => (sameGroups(current, next) ? current : next));
    // The refs are stable; their elements are read at each check.
  }, []);

  useLayoutEffect(() => {
    check();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(check);
    for (const element of [toolbar.current, ...TOOLBAR_GROUPS.map((group) => groups[group].current)]) {
      if (element) observer.observe(element);
    }
    return () => observer.disconnect();
    // Groups are observed again where they are after each move.
  }, [check, overflowed]);

  return overflowed;
}
