import { files, jobs } from '../../bridge';
import { flattenFile, releaseResult, type EngineFile, type ProcessingOptions, type SaveSource } from '../../app/download';
import type { SignaturePlacement, SignatureSettings } from '../../app/state';

export interface SignRequest {
  /** The opened file; it is never changed. */
  fileId: string | null;
  signatures: readonly SignaturePlacement[];
  settings: SignatureSettings;
}

/** Writes every placement into the document as a stroked vector drawing of the signature. */
function stampSignatures({ signatures, settings }: SignRequest, fileId: string, signal?: AbortSignal) {
  return jobs.run<EngineFile>(
    'sign',
    { fileId, signatures, signaturePath: settings.path ?? '', signatureColor: settings.color },
    { signal },
  );
}

/**
 * The signed document. With Secure Flattening chosen it is then flattened at the chosen
 * quality like every other tool's result, so the download is what the user asked for.
 */
export async function signDocument(request: SignRequest, flatten: boolean, { dpi, abortSignal }: ProcessingOptions): Promise<SaveSource> {
  const { fileId, signatures } = request;
  if (!fileId) throw new Error('No PDF data');
  if (!flatten) {
    if (signatures.length === 0) return files.bytes(fileId);
    return stampSignatures(request, fileId, abortSignal);
  }
  const signed = signatures.length > 0 ? await stampSignatures(request, fileId, abortSignal) : null;
  try {
    return await flattenFile(signed?.fileId ?? fileId, { scale: dpi, signal: abortSignal });
  } finally {
    if (signed) releaseResult(signed);
  }
}
