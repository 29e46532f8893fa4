import { PencilSquareIcon, DocumentCheckIcon } from '@heroicons/react/24/outline';
import { ShowProcessingConfigButton } from '../../app/processing-config';
import { useSignatureStore } from '../../app/state';
import { SignaturePreview } from './SignaturePreview';

export const SIGNATURE_COLORS = [
  { label: 'Black', value: '#000000' },
  { label: 'Blue', value: '#0000FF' },
] as const;

interface SignatureSettingsPanelProps {
  onOpenPad: () => void;
  onStamp: () => void;
  onShowConfig: () => void;
}

/** The right panel of the sign screen: the saved signature, its ink, and the ways to place it. */
export function SignatureSettingsPanel({ onOpenPad, onStamp, onShowConfig }: SignatureSettingsPanelProps) {
  const settings = useSignatureStore((state) => state.signatureSettings);
  const updateSettings = useSignatureStore((state) => state.updateSettings);
  const { path, aspectRatio, color } = settings;

  return (
    <div className="space-y-5 p-4">
      {path && (
        <section aria-labelledby="saved-signature-heading" className="space-y-3">
          <h3 id="saved-signature-heading" className="text-sm font-semibold text-gray-900">
            Saved Signature
          </h3>
          <div className="rounded-lg border border-gray-200 bg-white p-3">
            <SignaturePreview path={path} aspectRatio={aspectRatio} color={color} />
          </div>
          <div className="flex gap-2">
            {SIGNATURE_COLORS.map((option) => {
              const selected = color.toLowerCase() === option.value.toLowerCase();
              return (
                <button
                  key={option.value}
                  type="button"
                  aria-pressed={selected}
                  onClick={() => updateSettings({ color: option.value })}
                  className={`flex flex-1 items-center justify-center gap-2 rounded-lg border px-3 py-1.5 text-sm ${
                    selected ? 'border-blue-600 bg-blue-50 font-medium text-blue-800' : 'border-gray-300 text-gray-700 hover:bg-gray-50'
                  }`}
                >
                  <span className="h-3 w-3 rounded-full" style={{ backgroundColor: option.value }} aria-hidden="true" />
                  {option.label}
                </button>
              );
            })}
          </div>
        </section>
      )}

      <button
        type="button"
        onClick={onOpenPad}
        className="flex w-full items-center justify-center gap-2 rounded-lg border border-gray-300 px-4 py-2 font-medium text-gray-800 hover:bg-gray-50"
      >
        <PencilSquareIcon className="h-5 w-5" aria-hidden="true" />
        {path ? 'Update Signature' : 'Create Signature'}
      </button>

      {path && (
        <section aria-labelledby="ready-to-sign-heading" className="space-y-3 rounded-lg border border-green-200 bg-green-50 p-3">
          <h3 id="ready-to-sign-heading" className="text-sm font-semibold text-green-900">
            Ready to sign
          </h3>
          <p className="text-sm text-green-800">
            Your signature is saved. Tap on the document to place it, or click below to stamp on the current page.
          </p>
          <button
            type="button"
            onClick={onStamp}
            className="flex w-full items-center justify-center gap-2 rounded-lg bg-blue-600 px-4 py-2 font-medium text-white hover:bg-blue-700"
          >
            <DocumentCheckIcon className="h-5 w-5" aria-hidden="true" />
            Stamp Signature
          </button>
        </section>
      )}

      <ShowProcessingConfigButton onClick={onShowConfig} />
    </div>
  );
}
