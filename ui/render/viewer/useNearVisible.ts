import { useEffect, useState, type RefObject } from 'react';

/** How close to the visible area an element counts as near, and how much of it must be there. */
export const NEAR_MARGIN_PX = 100;
export const NEAR_THRESHOLD = 0.1;

/**
 * Becomes true the first time at least a tenth of the element comes within 100 pixels of the
 * visible part of `root` (the window when none), and stays true.
 */
export function useNearVisible(target: RefObject<Element | null>, root: RefObject<Element | null>): boolean {
  const [isNear, setIsNear] = useState(false);
  useEffect(() => {
    const element = target.current;
    if (isNear || !element) return;
    if (typeof IntersectionObserver === 'undefined') {
      setIsNear(true);
      return;
    }
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting && entry.intersectionRatio >= NEAR_THRESHOLD)) {
          setIsNear(true);
          observer.disconnect();
        }
      },
      { root: root.current, rootMargin: `${NEAR_MARGIN_PX}px`, threshold: NEAR_THRESHOLD },
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, [isNear, target, root]);
  return isNear;
}
