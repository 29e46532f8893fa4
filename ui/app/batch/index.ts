export { BatchApplyButton, type BatchApplyButtonProps } from './BatchApplyButton';
export { BatchProcessingModal, type BatchProcessingModalProps } from './BatchProcessingModal';
export { createBatchRunner, INITIAL_BATCH_STATE, type BatchRunner, type BatchState, type BatchStatus } from './batchRunner';
export { BatchWorker, type BatchJobRequest, type BatchResult } from './batchWorker';
export { useBatchApply, type WorkerRelease } from './useBatchApply';
