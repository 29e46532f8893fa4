export { DownloadOptionsDialog, type DownloadOptionsDialogProps, type DownloadOption } from './DownloadOptionsDialog';
export { downloadFileName, suggestedFileName, isFlatteningForced } from './downloadFileName';
export { isCancellation, type ProcessingOperation, type ProcessingOptions } from './processingOperation';
export { QUALITY_FACTORS, DEFAULT_QUALITY_FACTOR, type QualityFactor } from './qualityFactors';
