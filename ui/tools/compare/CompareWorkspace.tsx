import { useEffect, useState } from 'react';
import { UploadArea } from '../../app/files';
import { ErrorAlert } from '../../app/errors';
import { ComparisonStatus, DiffLegend } from './ComparisonStatus';
import type { Side } from './compareTypes';
import { DiffListing } from './DiffListing';
import { PreviewPanel } from './PreviewPanel';
import { SIDE_NAMES, fileNote } from './SidePicker';
import type { CompareScreenState } from './useCompareScreen';
import { useVisualComparison } from './useVisualComparison';
import { visualHighlights, type VisualComparisonResult } from './visualComparison';
import { VisualListing } from './VisualListing';

type CompareMode = 'text' | 'visual';

const PANELS: Record<Side, { title: string; description: string }> = {
  base: { title: 'Original document', description: 'Select the baseline PDF to compare against.' },
  compare: { title: 'New document', description: 'Select the PDF you want to check for changes.' },
};

function SidePanel({ screen, side, visual }: { screen: CompareScreenState; side: Side; visual: VisualComparisonResult | null | false }) {
  const current = screen.sides[side];
  const panel = PANELS[side];
  const onThisPage = <T extends { target: Side; pageNumber: number }>(regions: T[]) =>
    regions.filter((region) => region.target === side && region.pageNumber === screen.pages[side]);
  return (
    <section className="space-y-3 rounded-xl border border-gray-200 bg-white p-4" aria-label={SIDE_NAMES[side]}>
      <header>
        <h3 className="font-semibold text-gray-900">{panel.title}</h3>
        <p className="text-sm text-gray-600">{panel.description}</p>
      </header>
      {current.document ? (
        <PreviewPanel
          side={side}
          document={current.document}
          fileName={current.file?.name ?? null}
          pageNumber={screen.pages[side]}
          pageCount={current.pageCount}
          loading={current.loading}
          highlights={visual === false ? screen.highlightsFor(side) : visualHighlights(visual, side, screen.pages[side])}
          sticky={visual === false ? onThisPage(screen.regions.sticky) : []}
          flashes={visual === false ? onThisPage(screen.regions.flashes) : []}
          onPageChange={(page) => screen.goToPage(side, page)}
        />
      ) : (
        <UploadArea
          onFileSelect={(file) => screen.pickFile(side, file)}
          isLoading={current.loading || screen.comparison.comparing}
        />
      )}
      {current.file && (
        <div className="flex flex-wrap items-center justify-between gap-2 text-sm">
          <p className="min-w-0 text-gray-600">
            <span className="block truncate font-medium text-gray-900">{current.file.name}</span>
            {fileNote(side, current.file.size)}
          </p>
          <button
            type="button"
            className="rounded-lg border border-gray-300 px-3 py-1.5 font-medium hover:bg-gray-50"
            onClick={() => screen.uploadNew(side)}
          >
            Upload New PDF
          </button>
        </div>
      )}
    </section>
  );
}

/** The working screen: both sides, the options, progress, errors and the listing. */
export function CompareWorkspace({ screen }: { screen: CompareScreenState }) {
  const { comparison } = screen;
  useEffect(() => window.scrollTo({ top: 0 }), []);
  const [mode, setMode] = useState<CompareMode>('text');
  const [ignoreAntialiasing, setIgnoreAntialiasing] = useState(false);
  const visual = useVisualComparison(mode === 'visual', screen.sides.base.file, screen.sides.compare.file, ignoreAntialiasing);
  const visualOverlay = mode === 'visual' ? visual.result : false;
  const comparisonError = !screen.loadError && comparison.error;
  const showPage = (pageNumber: number) => {
    screen.goToPage('base', pageNumber);
    screen.goToPage('compare', pageNumber);
  };
  return (
    <div className="mx-auto max-w-6xl space-y-6 px-4 py-8">
      <header className="space-y-2">
        <h2 className="text-2xl font-semibold text-gray-900">Compare PDF Content</h2>
        <p className="text-gray-600">
          Upload an original PDF and a potentially modified version. Compare them side-by-side, flip through pages, and
          spot highlighted additions, removals, or edits. All processing stays on your device.
        </p>
      </header>
      <div ref={screen.previews} className="grid gap-4 md:grid-cols-2">
        <SidePanel screen={screen} side="base" visual={visualOverlay} />
        <SidePanel screen={screen} side="compare" visual={visualOverlay} />
      </div>
      <div className="flex flex-wrap gap-6 text-sm">
        <fieldset className="flex items-center gap-3">
          <legend className="sr-only">Compare by</legend>
          {(['text', 'visual'] as const).map((option) => (
            <label key={option} className="flex items-center gap-1">
              <input type="radio" name="compare-mode" checked={mode === option} onChange={() => setMode(option)} />
              {option === 'text' ? 'Text' : 'Visual'}
            </label>
          ))}
        </fieldset>
        <label className="flex items-center gap-2">
          <input type="checkbox" checked={screen.keepInSync} onChange={(event) => screen.setKeepInSync(event.target.checked)} />
          Keep page navigation in sync
        </label>
        {mode === 'visual' && (
          <label className="flex items-center gap-2">
            <input type="checkbox" checked={ignoreAntialiasing} onChange={(event) => setIgnoreAntialiasing(event.target.checked)} />
            Ignore anti-aliasing
          </label>
        )}
        <label className={`flex items-center gap-2 ${mode === 'visual' ? 'hidden' : ''}`}>
          <input
            type="checkbox"
            checked={screen.compareByPages}
            onChange={(event) => screen.changeCompareByPages(event.target.checked)}
          />
          Compare by pages
        </label>
      </div>
      <DiffLegend />
      {comparison.comparing && comparison.progress && <ComparisonStatus progress={comparison.progress} />}
      {screen.error && (
        <ErrorAlert
          type="error"
          title="Error"
          message={screen.error}
          onRetry={comparisonError && comparison.canRetry ? comparison.retry : undefined}
        />
      )}
      {mode === 'visual' && visual.comparing && (
        <p role="status" className="text-sm text-gray-600">
          Comparing the pages pixel by pixel...
        </p>
      )}
      {mode === 'visual' && visual.error && <ErrorAlert type="error" title="Error" message={visual.error} />}
      {mode === 'visual' && visual.result && <VisualListing result={visual.result} onShowPage={showPage} />}
      {mode === 'text' && comparison.result && (
        <DiffListing
          result={comparison.result}
          sections={screen.sections}
          sectionsShown={screen.sectionsShown}
          compareByPages={screen.compareByPages}
          onlyChanged={screen.onlyChanged}
          onOnlyChangedChange={screen.setOnlyChanged}
          onShowMore={screen.showMore}
          onShowOnPreview={(line) => void screen.showOnPreview(line)}
        />
      )}
    </div>
  );
}
