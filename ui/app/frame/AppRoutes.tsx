import { Suspense, lazy } from 'react';
import { Route, Routes } from 'react-router-dom';
import { getToolByRoute } from '../catalogue';
import { HomePage } from '../home/HomePage';
import { DownloadsPage } from './DownloadsPage';
import { Frame } from './Frame';
import { NotFound } from './NotFound';
import { ToolLoading } from './ToolLoading';
import { toolRouteFolders, toolScreenFor } from './toolScreens';

// Developer screen: reachable by its address only, never listed in the catalogue or a menu.
const TestPreviewScreen = lazy(() => import('../dev/TestPreviewScreen'));

function toolRoute(path: string) {
  const Screen = toolScreenFor(path);
  const tool = getToolByRoute(path);
  if (!Screen || !tool) return null;
  return (
    <Route
      key={path}
      path={path}
      caseSensitive
      element={
        <Suspense fallback={<ToolLoading />}>
          {/* Keyed so that tools sharing a screen module start afresh on each route. */}
          <Screen key={path} toolId={tool.id} />
        </Suspense>
      }
    />
  );
}

export function AppRoutes() {
  return (
    <Routes>
      <Route element={<Frame />}>
        <Route index element={<HomePage />} />
        <Route path="/downloads" caseSensitive element={<DownloadsPage />} />
        {Object.keys(toolRouteFolders).map(toolRoute)}
        <Route
          path="/test-preview"
          caseSensitive
          element={
            <Suspense fallback={<ToolLoading />}>
              <TestPreviewScreen />
            </Suspense>
          }
        />
        <Route path="*" element={<NotFound />} />
      </Route>
    </Routes>
  );
}
