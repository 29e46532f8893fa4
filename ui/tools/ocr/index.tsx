import { useEffect } from 'react';
import { ToolScreen } from '../../app/landing';
import { OcrWorkspace } from './OcrWorkspace';
import { useOcrStore } from './ocrStore';

/** "/make-searchable": the landing page until a document is open, then the workspace. */
export default function OcrScreen(_props: { toolId: string }) {
  // The settings and marks belong to this visit of the screen.
  useEffect(() => () => useOcrStore.getState().reset(), []);
  return <ToolScreen landingToolId="ocr" workspace={<OcrWorkspace />} />;
}
