import { LockClosedIcon } from '@heroicons/react/24/outline';
import { useEffect, useState, type FormEvent } from 'react';
import { providePasswordPrompt, type PasswordRequest } from '../files/passwordPrompt';
import { PRIMARY_BUTTON, SECONDARY_BUTTON } from './buttonStyles';
import { ModalHeader, ModalShell } from './ModalShell';

export const PASSWORD_PROMPT_TEXT = 'This PDF is protected. Enter its password to open it';
export const WRONG_PASSWORD_TEXT = 'That password does not open this PDF. Try again.';

interface PasswordDialogProps {
  request: PasswordRequest | null;
  onSubmit: (password: string) => void;
  onCancel: () => void;
}

/** Asks for the open password of a protected PDF; shown again, with a note, after a wrong one. */
export function PasswordDialog({ request, onSubmit, onCancel }: PasswordDialogProps) {
  const [password, setPassword] = useState('');
  // Each request starts empty: a wrong password is not left in the field to be sent again.
  const [shownRequest, setShownRequest] = useState(request);
  if (shownRequest !== request) {
    setShownRequest(request);
    setPassword('');
  }

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (password) onSubmit(password);
  };

  return (
    <ModalShell isOpen={request !== null} onClose={onCancel} panelClassName="max-w-md">
      <ModalHeader title="Protected PDF" subtitle={request?.fileName ?? ''} onClose={onCancel} />
      <form onSubmit={submit}>
        <div className="space-y-3 p-5">
          <div className="flex gap-3">
            <LockClosedIcon className="h-6 w-6 shrink-0 text-gray-600" aria-hidden="true" />
            <p className="text-gray-800">{PASSWORD_PROMPT_TEXT}</p>
          </div>
          <label className="block text-sm font-medium text-gray-700">
            Password
            <input
              type="password"
              autoComplete="off"
              autoFocus
              value={password}
              onChange={(event) => setPassword(event.target.value)}
              className="mt-1 block w-full rounded-lg border border-gray-300 px-3 py-2"
            />
          </label>
          {request?.wrongPassword && (
            <p role="alert" className="text-sm text-red-700">
              {WRONG_PASSWORD_TEXT}
            </p>
          )}
        </div>
        <div className="flex justify-end gap-3 border-t border-gray-200 p-4">
          <button type="button" onClick={onCancel} className={SECONDARY_BUTTON}>
            Cancel
          </button>
          <button type="submit" disabled={!password} className={PRIMARY_BUTTON}>
            Open
          </button>
        </div>
      </form>
    </ModalShell>
  );
}

interface PendingRequest extends PasswordRequest {
  answer: (password: string | null) => void;
}

/** Mounted once in the frame: the dialog every protected file asks through. */
export function PasswordDialogHost() {
  const [pending, setPending] = useState<PendingRequest | null>(null);

  useEffect(
    () =>
      providePasswordPrompt(
        (request) => new Promise<string | null>((answer) => setPending({ ...request, answer })),
      ),
    [],
  );

  const settle = (password: string | null) => {
    pending?.answer(password);
    setPending(null);
  };

  return <PasswordDialog request={pending} onSubmit={(password) => settle(password)} onCancel={() => settle(null)} />;
}
