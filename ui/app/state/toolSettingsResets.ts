import { resetAllToolStores } from './resetAllToolStores';

// Stores of tools loaded on demand, which the frame cannot name: each registers its reset when
// its module loads, that is before any of its settings could break a screen.
const registeredResets = new Set<() => void>();

export function registerToolSettingsReset(reset: () => void): void {
  registeredResets.add(reset);
}

/**
 * Every tool's settings and work back to the defaults; the opened document stays. The error
 * screen's "Try Again" uses it, so a screen that failed on its settings draws again.
 */
export function resetToolSettings(): void {
  resetAllToolStores();
  for (const reset of registeredResets) reset();
}
