export { DownloadOptionsDialog, type DownloadOptionsDialogProps, type DownloadOption } from './DownloadOptionsDialog';
export { downloadFileName, suggestedFileName, isFlatteningForced } from './downloadFileName';
export {
  isCancellation,
  releaseResult,
  resultSize,
  type ProcessingOperation,
  type ProcessingOptions,
  type SaveSource,
} from './processingOperation';
export { QUALITY_FACTORS, DEFAULT_QUALITY_FACTOR, type QualityFactor } from './qualityFactors';
export { flattenFile, type EngineFile, type FlattenOptions } from './flattenFile';
