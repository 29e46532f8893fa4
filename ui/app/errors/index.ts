export { classifyError, userMessageFor, errorTitleFor, errorMessageOf, type ErrorType } from './classifyError';
export { useErrorHandler, type LocalError, type HandleErrorOptions } from './useErrorHandler';
export { ErrorAlert, type ErrorAlertProps, type AlertType } from './ErrorAlert';
export { ErrorBoundary, type ErrorBoundaryProps } from './ErrorBoundary';
export { LocalErrorAlert } from './LocalErrorAlert';
