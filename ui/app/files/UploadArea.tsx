import { useRef, useState, type ChangeEvent, type DragEvent, type KeyboardEvent } from 'react';
import { CloudArrowUpIcon } from '@heroicons/react/24/outline';
import type { OpenedFile } from '../state/appState';
import { ErrorAlert } from '../errors/ErrorAlert';
import { READ_FAILED_MESSAGE, type UploadError } from './fileChecks';
import { openDroppedFiles, openPageFiles, openPickedPaths, pickPdfPaths, type OpenOutcome } from './openFiles';
import { say } from '../words';

export interface UploadAreaProps {
  onFileSelect: (file: OpenedFile) => void;
  onFilesSelect?: (files: OpenedFile[]) => void;
  isLoading?: boolean;
  allowMultiple?: boolean;
}

export function UploadArea({ onFileSelect, onFilesSelect, isLoading = false, allowMultiple = false }: UploadAreaProps) {
  const [error, setError] = useState<UploadError | null>(null);
  const [isDragging, setIsDragging] = useState(false);
  const inputRef = useRef<HTMLInputElement>(null);
  const wantSeveral = allowMultiple && onFilesSelect !== undefined;

  const deliver = async (attempt: () => Promise<OpenOutcome | null>) => {
    setError(null);
    let outcome: OpenOutcome | null;
    try {
      outcome = await attempt();
    } catch {
      outcome = { files: [], several: false, error: { kind: 'general', message: READ_FAILED_MESSAGE } };
    }
    if (!outcome) return;
    setError(outcome.error);
    if (outcome.several) {
      if (outcome.files.length > 0) onFilesSelect?.(outcome.files);
    } else if (outcome.files[0]) {
      onFileSelect(outcome.files[0]);
    }
  };

  const openDialog = async () => {
    if (isLoading) return;
    setError(null);
    let paths: string[] | null;
    try {
      paths = await pickPdfPaths(wantSeveral);
    } catch {
      // No native dialog to be had: the page's own file chooser stands in.
      inputRef.current?.click();
      return;
    }
    if (paths) await deliver(() => openPickedPaths(paths));
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      void openDialog();
    }
  };

  const onDragOver = (event: DragEvent) => {
    event.preventDefault();
    if (!isLoading) setIsDragging(true);
  };

  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    event.stopPropagation();
    setIsDragging(false);
    setError(null);
    if (isLoading) return;
    const dropped = Array.from(event.dataTransfer.files);
    void deliver(() => openDroppedFiles(dropped, wantSeveral));
  };

  const onInputChange = (event: ChangeEvent<HTMLInputElement>) => {
    const chosen = Array.from(event.target.files ?? []);
    event.target.value = '';
    void deliver(() => openPageFiles(chosen, wantSeveral));
  };

  const several = allowMultiple;
  return (
    <div className="w-full">
      <div
        role="button"
        tabIndex={0}
        aria-label={say('Upload PDF file')}
        aria-busy={isLoading}
        onClick={() => void openDialog()}
        onKeyDown={onKeyDown}
        onDragOver={onDragOver}
        onDragEnter={onDragOver}
        onDragLeave={() => setIsDragging(false)}
        onDrop={onDrop}
        className={`flex min-h-48 w-full cursor-pointer flex-col items-center justify-center rounded-xl border-2 border-dashed p-8 text-center transition-colors focus:outline-none focus-visible:ring-2 focus-visible:ring-blue-500 ${
          isDragging ? 'border-blue-500 bg-blue-50' : 'border-gray-300 bg-white hover:border-blue-400 hover:bg-gray-50'
        } ${isLoading ? 'cursor-wait' : ''}`}
      >
        {isLoading ? (
          <>
            <div className="mb-3 h-10 w-10 animate-spin rounded-full border-4 border-blue-200 border-t-blue-600" aria-hidden="true" />
            <p className="text-gray-700">Processing your PDF...</p>
          </>
        ) : (
          <>
            <CloudArrowUpIcon className="mb-3 h-12 w-12 text-blue-500" aria-hidden="true" />
            <p className="text-lg font-semibold text-gray-800">
              {several ? 'Drag & Drop Your PDFs Here' : 'Drag & Drop Your PDF Here'}
            </p>
            <p className="mt-1 hidden text-sm text-gray-500 sm:block">
              {several ? '(or click to select files)' : '(or click to select a file)'}
            </p>
            <p className="mt-1 text-sm text-gray-500 sm:hidden">Tap to select</p>
          </>
        )}
        <input
          ref={inputRef}
          type="file"
          accept=".pdf,application/pdf"
          multiple={several}
          hidden
          data-testid="upload-input"
          onClick={(event) => event.stopPropagation()}
          onChange={onInputChange}
        />
      </div>

      {error ? (
        <div className="mt-4">
          <ErrorAlert type="error" title={say('Upload Error')} message={error.message} />
        </div>
      ) : (
        !isLoading && (
          <p className="mt-3 text-center text-sm text-gray-500">
            <span className="hidden sm:inline">🔒 GDPR Compliant • Enterprise-Safe • Your file never leaves your device</span>
            <span className="sm:hidden">🔒 Your file never leaves your device</span>
          </p>
        )
      )}
    </div>
  );
}
