import { useEffect } from 'react';
import { ToolScreen } from '../../app/landing';
import { useDeskewStore } from './deskewStore';
import { DeskewWorkspace } from './DeskewWorkspace';

/** "/straighten": the landing page until a document is open, then the workspace. */
export default function DeskewScreen(_props: { toolId: string }) {
  // The angles belong to this visit of the screen.
  useEffect(() => () => useDeskewStore.getState().reset(), []);
  return <ToolScreen landingToolId="straighten" workspace={<DeskewWorkspace />} />;
}
