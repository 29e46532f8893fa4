import type { ReactNode } from 'react';
import { getLandingContent } from '../catalogue';
import { ErrorAlert } from '../errors';
import { UploadArea } from '../files';
import type { OpenedFile } from '../state';
import { BenefitIcon } from './BenefitIcon';
import { say } from '../words';

export interface ToolLandingPageProps {
  toolId: string;
  onFileSelect: (file: OpenedFile) => void;
  onFilesSelect?: (files: OpenedFile[]) => void;
  allowMultiple?: boolean;
  isProcessing: boolean;
  error?: string | null;
  onErrorDismiss?: () => void;
  /** Replaces the upload area (tools with their own intake, e.g. two documents to compare). */
  uploadArea?: ReactNode;
  /** Further alerts under the error, such as the screen's own error with its retry. */
  alerts?: ReactNode;
}

/** What a tool shows before a document is open: the upload area framed by the tool's guide. */
export function ToolLandingPage({
  toolId,
  onFileSelect,
  onFilesSelect,
  allowMultiple = false,
  isProcessing,
  error,
  onErrorDismiss,
  uploadArea,
  alerts,
}: ToolLandingPageProps) {
  const content = getLandingContent(toolId);
  const upload = uploadArea ?? (
    <UploadArea
      onFileSelect={onFileSelect}
      onFilesSelect={onFilesSelect}
      isLoading={isProcessing}
      allowMultiple={allowMultiple}
    />
  );
  const errorAlert = error ? (
    <ErrorAlert type="error" title="Error" message={error} onDismiss={onErrorDismiss} />
  ) : null;

  if (!content) {
    return (
      <div className="mx-auto max-w-3xl space-y-4 px-4 py-8">
        {upload}
        {errorAlert}
        {alerts}
      </div>
    );
  }

  const { howTo = [], benefits, useCases = [] } = content;
  const useCaseSplit = Math.ceil(useCases.length / 2);
  const useCaseColumns = [useCases.slice(0, useCaseSplit), useCases.slice(useCaseSplit)];

  return (
    <div className="mx-auto max-w-4xl space-y-10 px-4 py-8">
      <p className="text-center text-lg text-gray-600">{content.landingDescription}</p>
      <div className="space-y-4">
        {upload}
        {errorAlert}
        {alerts}
      </div>

      <section aria-labelledby="landing-steps">
        <h2 id="landing-steps" className="mb-4 text-2xl font-semibold text-gray-900">
          {content.landingTitle || 'How to use this tool'}
        </h2>
        <ol className="grid gap-4 md:grid-cols-3">
          {howTo.map((step, index) => (
            <li key={step.title} className="rounded-xl border border-gray-200 bg-white p-4">
              <span className="mb-2 flex h-8 w-8 items-center justify-center rounded-full bg-blue-600 font-semibold text-white">
                {step.step ?? index + 1}
              </span>
              <h3 className="font-semibold text-gray-900">{say(step.title)}</h3>
              <p className="text-sm text-gray-600">{step.description}</p>
            </li>
          ))}
        </ol>
      </section>

      {content.workflow && (
        <section className="rounded-xl border border-blue-200 bg-blue-50 p-4">
          <h2 className="font-semibold text-blue-900">{content.workflow.title}</h2>
          <p className="text-sm text-blue-800">{content.workflow.description}</p>
        </section>
      )}

      {benefits && (
        <section aria-labelledby="landing-benefits">
          <h2 id="landing-benefits" className="mb-4 text-2xl font-semibold text-gray-900">
            {benefits.title || 'Why use our tool?'}
          </h2>
          <ul className="grid gap-4 md:grid-cols-2">
            {benefits.items.map((benefit) => (
              <li key={benefit.title} className="flex gap-3">
                <BenefitIcon name={benefit.icon} className="h-6 w-6 shrink-0 text-blue-600" />
                <div>
                  <h3 className="font-semibold text-gray-900">{benefit.title}</h3>
                  <p className="text-sm text-gray-600">{say(benefit.description)}</p>
                </div>
              </li>
            ))}
          </ul>
        </section>
      )}

      <section aria-labelledby="landing-use-cases">
        <h2 id="landing-use-cases" className="mb-4 text-2xl font-semibold text-gray-900">
          Common Use Cases
        </h2>
        <div className="grid gap-2 md:grid-cols-2">
          {useCaseColumns.map((column, columnIndex) => (
            <ul key={columnIndex} className="list-disc space-y-2 pl-5 text-gray-700">
              {column.map((useCase) => (
                <li key={useCase}>{useCase}</li>
              ))}
            </ul>
          ))}
        </div>
      </section>
    </div>
  );
}
