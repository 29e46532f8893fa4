import { beforeEach, describe, expect, it, vi } from 'vitest';
import { parseSavedSignature, SAVED_SIGNATURE_KEY, useSignatureStore } from './signatureStore';

describe('reading the saved signature', () => {
  it.each([
    { name: 'nothing saved gives the defaults', value: null, expected: { path: null, aspectRatio: 2, color: '#000000' } },
    { name: 'a JSON string is the path', value: '"M 0 0 L 1 1"', expected: { path: 'M 0 0 L 1 1', aspectRatio: 2, color: '#000000' } },
    {
      name: 'a JSON object gives its fields',
      value: '{"path":"M 0 0 L 1 0.5","aspectRatio":3.5,"color":"#0000FF"}',
      expected: { path: 'M 0 0 L 1 0.5', aspectRatio: 3.5, color: '#0000FF' },
    },
    { name: 'missing fields of an object default', value: '{"path":"M 0 0"}', expected: { path: 'M 0 0', aspectRatio: 2, color: '#000000' } },
    { name: 'text that is not JSON is the path itself', value: 'M 0.1 0.2 L 0.3 0.4', expected: { path: 'M 0.1 0.2 L 0.3 0.4', aspectRatio: 2, color: '#000000' } },
  ])('$name', ({ value, expected }) => {
    expect(parseSavedSignature(value)).toEqual(expected);
  });
});

describe('signature store', () => {
  const store = () => useSignatureStore.getState();
  const placement = (id: string, page = 0) => ({ id, page, x: 10, y: 20, width: 150, height: 75 });

  beforeEach(() => {
    localStorage.clear();
    useSignatureStore.setState({ signatures: [], signatureSettings: { path: null, aspectRatio: 2, color: '#000000' } });
  });

  it('remembers a drawn signature and its colour for the next start', async () => {
    store().updateSettings({ path: 'M 0 0 L 1 1', aspectRatio: 4 });
    store().updateSettings({ color: '#0000FF' });
    expect(JSON.parse(localStorage.getItem(SAVED_SIGNATURE_KEY)!)).toEqual({ path: 'M 0 0 L 1 1', aspectRatio: 4, color: '#0000FF' });

    vi.resetModules();
    const { useSignatureStore: nextRun } = await import('./signatureStore');
    expect(nextRun.getState().signatureSettings).toEqual({ path: 'M 0 0 L 1 1', aspectRatio: 4, color: '#0000FF' });
  });

  it('stores nothing while there is no drawing', () => {
    store().updateSettings({ color: '#0000FF' });
    expect(store().signatureSettings.color).toBe('#0000FF');
    expect(localStorage.getItem(SAVED_SIGNATURE_KEY)).toBeNull();
  });

  it('adds, replaces and removes placements by id', () => {
    store().addSignature(placement('a'));
    store().addSignature(placement('b'));
    store().updateSignature({ ...placement('a'), x: 99 });
    store().removeSignature('b');
    expect(store().signatures).toEqual([{ ...placement('a'), x: 99 }]);
  });

  it('reset empties the placements and keeps the signature', () => {
    store().updateSettings({ path: 'M 0 0 L 1 1' });
    store().addSignature(placement('a'));
    store().reset();
    expect(store().signatures).toEqual([]);
    expect(store().signatureSettings.path).toBe('M 0 0 L 1 1');
  });

  it('loads a sign configuration and persists its signature', () => {
    store().updateSettings({ path: 'M 0 0 L 1 1', aspectRatio: 5 });
    store().loadConfig({ tool: 'sign', signatures: [placement('c', 2)], signatureColor: '#0000FF' });
    expect(store().signatures).toEqual([placement('c', 2)]);
    expect(store().signatureSettings).toEqual({ path: 'M 0 0 L 1 1', aspectRatio: 5, color: '#0000FF' });

    // Without a list there are no placements; the drawing is the user's and stays.
    store().loadConfig({ tool: 'sign', signaturePath: 'M 0 0 L 0.5 0.5' });
    expect(store().signatures).toEqual([]);
    expect(store().signatureSettings.color).toBe('#0000FF');
    expect(JSON.parse(localStorage.getItem(SAVED_SIGNATURE_KEY)!).path).toBe('M 0 0 L 0.5 0.5');
  });

  it('ignores configurations of other tools', () => {
    const before = store();
    store().loadConfig({ tool: 'crop', signatures: [placement('x')], signaturePath: 'M 0 0' });
    expect(store()).toBe(before);
  });
});
