import { ModalHeader, ModalShell } from '../dialogs/ModalShell';
import { LockOpenIcon, ShieldCheckIcon, XCircleIcon, XMarkIcon } from '@heroicons/react/24/outline';
import { useEffect, useState, type ReactNode } from 'react';
import type { WorkflowMetadata } from '../state';
import { Spinner } from '../landing/Spinner';
import { DownloadChoice } from './DownloadChoice';
import { downloadFileName, isFlatteningForced } from './downloadFileName';
import type { ProcessingOperation, SaveSource } from './processingOperation';
import { DEFAULT_QUALITY_FACTOR, type QualityFactor } from './qualityFactors';
import { QualitySelector } from './QualitySelector';
import { useResultSave } from './useResultSave';
import { PRIMARY_BUTTON, SECONDARY_BUTTON } from '../dialogs/buttonStyles';

export type DownloadOption = 'standard' | 'flatten';

export interface DownloadOptionsDialogProps {
  isOpen: boolean;
  onClose: () => void;
  /** Called instead of saving when the dialog has neither a result nor an operation. */
  onDownload: (flatten: boolean) => void;
  isProcessing: boolean;
  processingProgress: number;
  toolType: string;
  /** A result the tool already holds, saved as it is. */
  result?: SaveSource;
  suggestedFileName?: string;
  processOperation?: ProcessingOperation;
  defaultOption?: DownloadOption;
  isAlreadyFlattened?: boolean;
  workflowMetadata?: WorkflowMetadata | null;
  /** The standard download takes out what lies under the areas (Hide Content's redaction). */
  standardDownloadRedacts?: boolean;
  /** The document was opened with its password: what is saved has none. */
  savedWithoutPassword?: boolean;
  /** A tool's own choices for its standard download, shown under it while it is chosen. */
  standardDownloadExtras?: ReactNode;
}

export const NO_PASSWORD_NOTE = 'This PDF was opened with its password. The saved file is not protected: it opens without a password.';

const GENERAL_QUALITY_NOTE = 'Higher DPI produces sharper images but increases file size and processing time.';
const HIDE_QUALITY_NOTE =
  'Higher DPI produces sharper blur effects but increases file size and processing time. Only selected areas are processed.';

/** What the standard download does, told truthfully for the tool. */
function standardChoiceTexts(toolType: string, redacts: boolean) {
  if (redacts) {
    return {
      text: 'Content under the selected areas is removed from the file',
      points: ['Instant download', 'Smaller file size', 'Text outside the areas stays searchable'],
      warnings: [
        'Only the selected areas are removed: the rest of each page keeps its text and images',
        'A page that cannot be redacted safely is turned into an image',
      ],
    };
  }
  return {
    text: toolType === 'crop' ? 'Content outside crop area is hidden but remains in the file' : 'Hidden content remains in the file',
    points: ['Instant download', 'Smaller file size', 'Maintains text searchability'],
    warnings: ['Hidden content can be extracted with specialized tools'],
  };
}

export function DownloadOptionsDialog({
  isOpen,
  onClose,
  onDownload,
  isProcessing,
  processingProgress,
  toolType,
  result,
  suggestedFileName,
  processOperation,
  defaultOption = 'standard',
  isAlreadyFlattened = false,
  workflowMetadata,
  standardDownloadRedacts = false,
  savedWithoutPassword = false,
  standardDownloadExtras,
}: DownloadOptionsDialogProps) {
  const forced = isFlatteningForced(isAlreadyFlattened, workflowMetadata);
  const [option, setOption] = useState<DownloadOption>(forced ? 'flatten' : defaultOption);
  const [qualityFactor, setQualityFactor] = useState<QualityFactor>(DEFAULT_QUALITY_FACTOR);
  const [searchable, setSearchable] = useState(false);
  const { isSaving, error, errorDetails, clearError, save, cancel } = useResultSave(onClose);
  const busy = isProcessing || isSaving;

  // Each opening starts from the defaults: what the user picked or what failed last time is gone.
  const [shownOpen, setShownOpen] = useState(isOpen);
  if (shownOpen !== isOpen) {
    setShownOpen(isOpen);
    if (isOpen) {
      setOption(forced ? 'flatten' : defaultOption);
      setQualityFactor(DEFAULT_QUALITY_FACTOR);
      setSearchable(false);
      clearError();
    }
  }

  useEffect(() => {
    if (forced) setOption('flatten');
  }, [forced]);

  const close = () => {
    cancel();
    onClose();
  };

  const handleSave = () => {
    const flatten = option === 'flatten';
    // Only the choices that show the box pass it on.
    const readsText = searchable && (flatten || toolType === 'deskew');
    if (!result && !processOperation) {
      onDownload(flatten);
      return;
    }
    void save({
      fileName: downloadFileName(suggestedFileName, toolType, workflowMetadata),
      flatten,
      qualityFactor,
      searchable: readsText,
      operation: processOperation,
      result,
    });
  };

  const qualitySelector = (note: string) => (
    <>
      <QualitySelector value={qualityFactor} onChange={setQualityFactor} note={note} disabled={busy} />
      <SearchableBox
        label="Keep text searchable"
        hint="The page images get an invisible text layer of what they show; hidden content stays gone"
        checked={searchable}
        onChange={setSearchable}
        disabled={busy}
      />
    </>
  );

  return (
    <ModalShell isOpen={isOpen} onClose={close} panelClassName="max-w-xl max-h-[90vh]">
      <ModalHeader
        title={forced ? 'Choose Image Quality' : 'Choose Download Option'}
        subtitle={
          forced
            ? 'Blur requires secure processing - select your preferred quality'
            : 'Select how you want to process your PDF'
        }
        onClose={close}
      />

      <div className="space-y-4 overflow-y-auto p-5">
        {savedWithoutPassword && (
          <div className="flex gap-3 rounded-xl border border-blue-200 bg-blue-50 p-4">
            <LockOpenIcon className="h-6 w-6 shrink-0 text-blue-700" aria-hidden="true" />
            <p className="text-sm text-blue-900">{NO_PASSWORD_NOTE}</p>
          </div>
        )}
        {forced ? (
          <>
            <div className="flex gap-3 rounded-xl border border-amber-200 bg-amber-50 p-4">
              <ShieldCheckIcon className="h-6 w-6 shrink-0 text-amber-700" aria-hidden="true" />
              <div>
                <p className="font-semibold text-amber-900">Secure Processing Required</p>
                <p className="text-sm text-amber-800">
                  One or more tools in your workflow require secure processing to permanently remove content. Choose
                  your preferred quality below.
                </p>
              </div>
            </div>
            {qualitySelector(toolType === 'hide' ? HIDE_QUALITY_NOTE : GENERAL_QUALITY_NOTE)}
          </>
        ) : (
          <>
            <DownloadChoice
              value="standard"
              checked={option === 'standard'}
              onSelect={() => setOption('standard')}
              disabled={busy}
              title="Standard Download"
              badges={['Fast', 'Recommended']}
              {...standardChoiceTexts(toolType, standardDownloadRedacts)}
            />
            {option === 'standard' && standardDownloadExtras}
            <DownloadChoice
              value="flatten"
              checked={option === 'flatten'}
              onSelect={() => setOption('flatten')}
              disabled={busy}
              title="Secure Flattening"
              badges={['Secure']}
              text="Converts pages to images, permanently removing all hidden content"
              points={['Complete content removal (unrecoverable)', 'Ideal for sensitive documents']}
              warnings={[
                'Takes longer to process (especially for large PDFs)',
                'Larger file size (images instead of text)',
                ...(searchable && option === 'flatten' ? [] : ['Text becomes non-searchable']),
              ]}
            />
            {option === 'flatten' && qualitySelector(GENERAL_QUALITY_NOTE)}
            {option === 'standard' && toolType === 'deskew' && (
              <SearchableBox
                label="Make text searchable"
                hint="Scanned pages get an invisible text layer of their words"
                checked={searchable}
                onChange={setSearchable}
                disabled={busy}
              />
            )}
          </>
        )}

        {busy && <ProgressPanel isSaving={isSaving} progress={processingProgress} />}

        {error && (
          <div role="alert" className="flex gap-3 rounded-xl border border-red-200 bg-red-50 p-4">
            <XCircleIcon className="h-6 w-6 shrink-0 text-red-600" aria-hidden="true" />
            <div className="flex-1">
              <p className="font-semibold text-red-900">Download Failed</p>
              <p className="text-sm text-red-800">{error}</p>
              {errorDetails && (
                <details className="mt-2 text-red-800">
                  <summary className="cursor-pointer select-none text-xs font-medium">Show details</summary>
                  <pre className="mt-1 overflow-x-auto whitespace-pre-wrap rounded bg-white/70 p-2 font-mono text-xs">
                    {errorDetails}
                  </pre>
                </details>
              )}
            </div>
            <button type="button" onClick={clearError} aria-label="Dismiss" className="self-start rounded p-1 text-red-700 hover:bg-red-100">
              <XMarkIcon className="h-5 w-5" aria-hidden="true" />
            </button>
          </div>
        )}
      </div>

      <div className="flex justify-end gap-3 border-t border-gray-200 p-4">
        <button type="button" onClick={close} className={SECONDARY_BUTTON}>
          Cancel
        </button>
        <button
          type="button"
          onClick={handleSave}
          disabled={busy}
          className={`flex items-center gap-2 ${PRIMARY_BUTTON}`}
        >
          {busy ? (
            <>
              <Spinner className="h-4 w-4 text-white" />
              {isSaving ? 'Saving...' : 'Processing...'}
            </>
          ) : (
            'Save'
          )}
        </button>
      </div>
    </ModalShell>
  );
}

function SearchableBox({
  label,
  hint,
  checked,
  onChange,
  disabled,
}: {
  label: string;
  hint: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
  disabled: boolean;
}) {
  return (
    <label className="flex cursor-pointer items-start gap-3 rounded-xl border border-gray-200 p-4">
      <input
        type="checkbox"
        checked={checked}
        disabled={disabled}
        onChange={(event) => onChange(event.target.checked)}
        className="mt-1 h-4 w-4"
      />
      <span>
        <span className="block text-sm font-medium text-gray-800">{label}</span>
        <span className="block text-xs text-gray-500">{hint}</span>
      </span>
    </label>
  );
}

function ProgressPanel({ isSaving, progress }: { isSaving: boolean; progress: number }) {
  return (
    <div className="rounded-xl border border-blue-200 bg-blue-50 p-4" aria-live="polite">
      <div className="flex items-center gap-3">
        <Spinner />
        <span className="font-medium text-blue-900">
          {isSaving ? 'Saving PDF...' : progress > 0 ? 'Processing PDF...' : 'Preparing download...'}
        </span>
      </div>
      {progress > 0 && (
        <div className="mt-3 flex items-center gap-3">
          <div className="h-2 flex-1 overflow-hidden rounded-full bg-blue-100">
            <div className="h-full bg-blue-600" style={{ width: `${Math.min(100, progress)}%` }} />
          </div>
          <span className="text-sm text-blue-900">{Math.round(progress)}%</span>
        </div>
      )}
    </div>
  );
}
