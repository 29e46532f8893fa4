import { jobs } from '../../bridge';
import { flattenFile, releaseResult, type EngineFile, type ProcessingOptions } from '../../app/download';
import type { SignaturePlacement, SignatureSettings } from '../../app/state';

export interface SignRequest {
  /** The opened file; it is never changed. */
  fileId: string | null;
  signatures: readonly SignaturePlacement[];
  settings: SignatureSettings;
}

/**
 * The signed document: every placement written into its page as a stroked vector drawing of
 * the signature (without placements, an unchanged copy). With Secure Flattening chosen it is
 * then flattened at the chosen quality like every other tool's result, so that the download is
 * what the user asked for.
 */
export async function signDocument(
  { fileId, signatures, settings }: SignRequest,
  flatten: boolean,
  { dpi, searchable, abortSignal }: ProcessingOptions,
): Promise<EngineFile> {
  if (!fileId) throw new Error('No PDF data');
  const signed = await jobs.run<EngineFile>(
    'sign',
    { fileId, signatures, signaturePath: settings.path ?? '', signatureColor: settings.color },
    { signal: abortSignal },
  );
  if (!flatten) return signed;
  try {
    return await flattenFile(signed.fileId, { searchable, scale: dpi, signal: abortSignal });
  } finally {
    releaseResult(signed);
  }
}
