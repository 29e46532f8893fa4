import { ToolLandingPage, useToolScreenLayout } from '../../app/landing';
import { CompareWorkspace } from './CompareWorkspace';
import { SideUploadCard } from './SidePicker';
import { useCompareScreen } from './useCompareScreen';

/** "/compare": two cards to pick the original and the new version, then the comparison. */
export default function CompareScreen(_props: { toolId: string }) {
  const screen = useCompareScreen();
  useToolScreenLayout();
  const { base, compare } = screen.sides;

  if (base.file || compare.file) return <CompareWorkspace screen={screen} />;
  return (
    <ToolLandingPage
      toolId="compare"
      onFileSelect={(file) => screen.pickFile('base', file)}
      isProcessing={false}
      error={screen.loadError}
      uploadArea={
        <div className="grid gap-4 md:grid-cols-2">
          <SideUploadCard side="base" onFileSelect={(file) => screen.pickFile('base', file)} />
          <SideUploadCard side="compare" onFileSelect={(file) => screen.pickFile('compare', file)} />
        </div>
      }
    />
  );
}
