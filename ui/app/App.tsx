import { BrowserRouter } from 'react-router-dom';
import { PasswordDialogHost } from './dialogs/PasswordDialog';
import { ErrorBoundary } from './errors';
import { useIgnoreStrayDrops } from './files/useIgnoreStrayDrops';
import { AppRoutes } from './frame/AppRoutes';
import { LayoutModeProvider } from './frame/LayoutModeContext';
import { useLaunchFiles } from './launch';
import { usePageMetadata } from './frame/usePageMetadata';
import { resetToolSettings, useReleaseReplacedHandles, useResetToolStoresOnFileChange } from './state';

function RoutedApp() {
  usePageMetadata();
  useLaunchFiles();
  return <AppRoutes />;
}

/** The interface inside AppProvider. */
export function App() {
  useResetToolStoresOnFileChange();
  useReleaseReplacedHandles();
  useIgnoreStrayDrops();
  return (
    <ErrorBoundary onReset={resetToolSettings}>
      <BrowserRouter>
        <LayoutModeProvider>
          <RoutedApp />
          <PasswordDialogHost />
        </LayoutModeProvider>
      </BrowserRouter>
    </ErrorBoundary>
  );
}
