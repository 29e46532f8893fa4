import { useEffect, useRef, useState } from 'react';
import { ClipboardDocumentIcon } from '@heroicons/react/24/outline';
import { ModalHeader, ModalShell } from '../dialogs/ModalShell';
import { copyText } from './copyText';
import { parseProcessingConfig } from './parseProcessingConfig';
import { configToJson, type ProcessingConfig } from './processingConfig';
import { PRIMARY_BUTTON, SECONDARY_BUTTON } from '../dialogs/buttonStyles';

export interface ProcessingConfigModalProps {
  isOpen: boolean;
  onClose: () => void;
  /** The tool's current configuration; the text box is refilled from it each time the dialog opens. */
  config: ProcessingConfig;
  /** The tool's `loadConfig`; it ignores configurations of other tools. */
  onLoadConfig: (config: ProcessingConfig) => void;
}

/** Shows a tool's settings as JSON, to copy out or to edit and load back. */
export function ProcessingConfigModal({ isOpen, onClose, config, onLoadConfig }: ProcessingConfigModalProps) {
  const [text, setText] = useState(() => configToJson(config));
  const [error, setError] = useState<string | null>(null);
  const latestConfig = useRef(config);
  latestConfig.current = config;

  // Refill only when the dialog opens, so the user's edits survive redraws of the tool.
  useEffect(() => {
    if (!isOpen) return;
    setText(configToJson(latestConfig.current));
    setError(null);
  }, [isOpen]);

  const update = () => {
    const outcome = parseProcessingConfig(text);
    if ('error' in outcome) {
      setError(outcome.error);
      return;
    }
    try {
      onLoadConfig(outcome.config);
    } catch (failure) {
      setError(failure instanceof Error && failure.message ? failure.message : 'Unknown parsing error');
      return;
    }
    onClose();
  };

  return (
    <ModalShell isOpen={isOpen} onClose={onClose} panelClassName="max-w-2xl max-h-[90vh]">
      <ModalHeader
        title="Processing Configuration"
        subtitle="View or edit the current processing configuration in JSON format."
        onClose={onClose}
      />
      <div className="flex min-h-0 flex-1 flex-col gap-3 p-5">
        <textarea
          aria-label="Processing configuration"
          value={text}
          onChange={(event) => {
            setText(event.target.value);
            setError(null);
          }}
          spellCheck={false}
          rows={18}
          className="min-h-0 w-full flex-1 resize-y rounded-lg border border-gray-300 bg-gray-50 p-3 font-mono text-xs text-gray-900"
        />
        {error && (
          <div role="alert" className="rounded-lg border border-red-200 bg-red-50 p-3 text-sm text-red-800">
            {error}
          </div>
        )}
      </div>
      <div className="flex items-center justify-between gap-3 border-t border-gray-200 p-4">
        <button
          type="button"
          onClick={() => void copyText(text)}
          className="flex items-center gap-2 rounded-lg border border-gray-300 px-4 py-2 text-gray-700 hover:bg-gray-50"
        >
          <ClipboardDocumentIcon className="h-4 w-4" aria-hidden="true" />
          Copy to Clipboard
        </button>
        <div className="flex gap-3">
          <button type="button" onClick={onClose} className={SECONDARY_BUTTON}>
            Cancel
          </button>
          <button
            type="button"
            onClick={update}
            className={PRIMARY_BUTTON}
          >
            Update Processing Config
          </button>
        </div>
      </div>
    </ModalShell>
  );
}
