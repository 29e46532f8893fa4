import { useEffect } from 'react';
import { ToolScreen } from '../../app/landing';
import { usePageNumberSettingsStore } from './pageNumberSettings';
import { PageNumbersWorkspace } from './PageNumbersWorkspace';

/** "/add-page-numbers": the landing page until a document is open, then the workspace. */
export default function PageNumbersScreen(_props: { toolId: string }) {
  // The settings belong to this visit of the screen.
  useEffect(() => () => usePageNumberSettingsStore.getState().reset(), []);
  return <ToolScreen landingToolId="add-page-numbers" workspace={<PageNumbersWorkspace />} />;
}
