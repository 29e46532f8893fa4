import {
  ExclamationTriangleIcon,
  InformationCircleIcon,
  XCircleIcon,
  XMarkIcon,
} from '@heroicons/react/24/outline';

export type AlertType = 'error' | 'warning' | 'info';

export interface ErrorAlertProps {
  type?: AlertType;
  title?: string;
  message: string;
  details?: string | null;
  onDismiss?: () => void;
  onRetry?: () => void;
}

const LOOKS: Record<AlertType, { Icon: typeof XCircleIcon; box: string; icon: string; text: string }> = {
  error: { Icon: XCircleIcon, box: 'border-red-200 bg-red-50', icon: 'text-red-500', text: 'text-red-800' },
  warning: { Icon: ExclamationTriangleIcon, box: 'border-yellow-200 bg-yellow-50', icon: 'text-yellow-500', text: 'text-yellow-800' },
  info: { Icon: InformationCircleIcon, box: 'border-blue-200 bg-blue-50', icon: 'text-blue-500', text: 'text-blue-800' },
};

export function ErrorAlert({ type = 'error', title, message, details, onDismiss, onRetry }: ErrorAlertProps) {
  const { Icon, box, icon, text } = LOOKS[type];
  return (
    <div role="alert" className={`flex gap-3 rounded-lg border p-4 ${box}`}>
      <Icon className={`h-5 w-5 shrink-0 ${icon}`} aria-hidden="true" />
      <div className={`min-w-0 flex-1 text-sm ${text}`}>
        {title && <h3 className="mb-1 font-semibold">{title}</h3>}
        <p>{message}</p>
        {details && (
          <details className="mt-2">
            <summary className="cursor-pointer select-none text-xs font-medium">Show details</summary>
            <pre className="mt-1 overflow-x-auto whitespace-pre-wrap rounded bg-white/70 p-2 font-mono text-xs">{details}</pre>
          </details>
        )}
        {onRetry && (
          <button type="button" onClick={onRetry} className="mt-2 text-sm font-medium underline hover:no-underline">
            Try again
          </button>
        )}
      </div>
      {onDismiss && (
        <button type="button" onClick={onDismiss} aria-label="Dismiss" className={`shrink-0 rounded p-0.5 hover:bg-black/5 ${icon}`}>
          <XMarkIcon className="h-5 w-5" aria-hidden="true" />
        </button>
      )}
    </div>
  );
}
