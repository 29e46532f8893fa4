export * from './fileChecks';
export { fileNameFromPath } from './fileNames';
export { fileDialogService, FileDialogService, PDF_FILTER, ALL_FILES_FILTER } from './fileDialogService';
export { openPath, pickPdfPaths, openPickedPaths, openPageFiles, openDroppedFiles, type OpenOutcome } from './openFiles';
export { savePdf, type SaveOutcome, type SaveSource } from './savePdf';
export { UploadArea, type UploadAreaProps } from './UploadArea';
export { loadAskingPassword, wasUnlocked, OPENING_CANCELLED_MESSAGE } from './loadAskingPassword';
export { askForPassword, providePasswordPrompt, type PasswordPrompt, type PasswordRequest } from './passwordPrompt';
export { loadFailureMessage } from './loadFailure';
