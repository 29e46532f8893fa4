import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { isCancellation } from '../../bridge';
import { jsonResponse, stubFetch } from '../../bridge/testing';
import { loadAskingPassword, wasUnlocked } from '../files/loadAskingPassword';
import { PASSWORD_PROMPT_TEXT, PasswordDialogHost, WRONG_PASSWORD_TEXT } from './PasswordDialog';

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

const PASSWORD = 'open sesame';

/** A router whose file "locked" opens only with PASSWORD, answering as the engine does. */
function protectedFileRouter() {
  return stubFetch(async (call) => {
    if (call.url === '/api/documents') {
      const { password } = JSON.parse(call.body as string);
      if (password === PASSWORD) return jsonResponse({ documentId: 'document-1', pageCount: 2 });
      const wrong = password !== undefined;
      const reason = wrong ? 'the password is wrong' : 'the file is protected by a password';
      return jsonResponse({ error: `Failed to load PDF: ${reason}`, passwordRequired: true, wrongPassword: wrong }, 422);
    }
    if (call.url === '/api/documents/document-1/pages') return jsonResponse([{ width: 612, height: 792, rotation: 0 }, { width: 612, height: 792, rotation: 0 }]);
    return jsonResponse({ error: `unexpected ${call.method} ${call.url}` }, 404);
  });
}

const passwordsSent = (calls: ReturnType<typeof stubFetch>) =>
  calls.filter((call) => call.url === '/api/documents').map((call) => JSON.parse(call.body as string).password);

async function typeAndOpen(password: string) {
  fireEvent.change(await screen.findByLabelText('Password'), { target: { value: password } });
  fireEvent.click(screen.getByRole('button', { name: 'Open' }));
}

describe('opening a protected file', () => {
  it('asks for the password, asks again after a wrong one, and opens with the right one', async () => {
    const calls = protectedFileRouter();
    render(<PasswordDialogHost />);
    const file = { fileId: 'locked', name: 'Contract.pdf' };
    const opening = loadAskingPassword(file);

    expect(await screen.findByText(PASSWORD_PROMPT_TEXT)).toBeTruthy();
    expect(screen.getByText('Contract.pdf')).toBeTruthy();
    expect(screen.queryByText(WRONG_PASSWORD_TEXT)).toBeNull();
    expect((screen.getByRole('button', { name: 'Open' }) as HTMLButtonElement).disabled).toBe(true);

    await typeAndOpen('guess');
    expect(await screen.findByText(WRONG_PASSWORD_TEXT)).toBeTruthy();
    // The wrong password is not left in the field.
    expect((screen.getByLabelText('Password') as HTMLInputElement).value).toBe('');
    await typeAndOpen(PASSWORD);

    const document = await opening;
    expect(document.pageCount).toBe(2);
    expect(passwordsSent(calls)).toEqual([undefined, 'guess', PASSWORD]);
    // Only in the body: never in an address.
    expect(calls.every((call) => !call.url.includes('sesame'))).toBe(true);
    await waitFor(() => expect(screen.queryByText(PASSWORD_PROMPT_TEXT)).toBeNull());
    expect(wasUnlocked(file)).toBe(true);
  });

  it('ends as a cancellation when the user cancels, and sends nothing more', async () => {
    const calls = protectedFileRouter();
    render(<PasswordDialogHost />);
    const file = { fileId: 'locked-2', name: 'Contract.pdf' };
    const opening = loadAskingPassword(file).catch((failure: unknown) => failure);
    fireEvent.click(await screen.findByRole('button', { name: 'Cancel' }));
    const failure = await opening;
    expect(isCancellation(failure)).toBe(true);
    expect(passwordsSent(calls)).toEqual([undefined]);
    expect(wasUnlocked(file)).toBe(false);
  });

  it('opens a file that needs no password without asking, and passes other failures on', async () => {
    stubFetch(async (call) => {
      if (call.url === '/api/documents') {
        const { fileId } = JSON.parse(call.body as string);
        if (fileId === 'plain') return jsonResponse({ documentId: 'document-2', pageCount: 1 });
        return jsonResponse({ error: 'Failed to load PDF: the file is not a PDF' }, 422);
      }
      return jsonResponse([{ width: 612, height: 792, rotation: 0 }]);
    });
    render(<PasswordDialogHost />);
    expect((await loadAskingPassword({ fileId: 'plain', name: 'a.pdf' })).pageCount).toBe(1);
    await expect(loadAskingPassword({ fileId: 'text', name: 'b.pdf' })).rejects.toThrow('Failed to load PDF: the file is not a PDF');
    expect(screen.queryByText(PASSWORD_PROMPT_TEXT)).toBeNull();
    expect(wasUnlocked({ fileId: 'plain' })).toBe(false);
  });
});
