import type { DialogFilter } from '../../bridge/dialogs';

export const BATCH_ARCHIVE_NAME = 'batch_processed.zip';
export const ZIP_FILTER: DialogFilter = { name: 'ZIP Archives', extensions: ['zip'] };
