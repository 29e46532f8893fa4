import type { ReactNode } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { StartupFailure } from './StartupFailure';
import { markStartup, markWhenHomePainted } from './startupMarks';

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/**
 * Runs the start-up step (window state) before anything is drawn, then mounts the interface.
 * If either fails, the container shows only the failure panel.
 */
export async function startApp(
  container: HTMLElement,
  initialise: () => Promise<void>,
  app: ReactNode,
): Promise<void> {
  let root: Root | null = null;
  try {
    await initialise();
    markStartup('window-restored');
    root = createRoot(container);
    root.render(app);
    markWhenHomePainted(container);
  } catch (error) {
    root?.unmount();
    container.replaceChildren();
    createRoot(container).render(<StartupFailure message={messageOf(error)} />);
  }
}
