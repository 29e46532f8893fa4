import { describe, expect, it, vi } from 'vitest';
import type { FlattenOptions } from '../../app/download';
import { flattenedPagesMessage, processAreaEffects, type AreaEffectsEngine } from './processAreaEffects';
import type { ApplyAreasOptions } from './rectEffectService';
import { makeArea, makeSettings } from './testAreas';

/**
 * Records the engine jobs a save starts. Each job reports 0, 40 and 100 and answers a new file;
 * `cancelAfterAreas` aborts the save while the areas job is finishing.
 */
function engineHarness({ cancelAfterAreas, flattenedPages }: { cancelAfterAreas?: AbortController; flattenedPages?: number[] } = {}) {
  let files = 0;
  const calls: string[] = [];
  const released: string[] = [];
  const reported: number[][] = [];
  const report = (onProgress?: (p: number) => void) => [0, 40, 100].forEach((p) => onProgress?.(p));
  const engine: AreaEffectsEngine = {
    blurAreasSelective: vi.fn(async (fileId: string, _areas, options: ApplyAreasOptions) => {
      calls.push(`areas ${fileId} scale ${options.scale}`);
      report(options.onProgress);
      cancelAfterAreas?.abort();
      return { fileId: `result-${++files}`, name: 'r.pdf', size: 1, flattenedPages };
    }),
    flatten: vi.fn(async (fileId: string, options: FlattenOptions) => {
      calls.push(`flatten ${fileId} scale ${options.scale}`);
      report(options.onProgress);
      return { fileId: `result-${++files}`, name: 'r.pdf', size: 1 };
    }),
    release: (fileId) => released.push(fileId),
    reportFlattenedPages: (pages) => reported.push([...pages]),
  };
  return { engine, calls, released, reported };
}

const drawn = makeSettings({ rectEffectAreas: [makeArea()] });

describe('processAreaEffects', () => {
  it('fails with "No PDF data" when no document is held', async () => {
    const { engine } = engineHarness();
    await expect(processAreaEffects(null, drawn, false, {}, engine, () => undefined)).rejects.toThrow('No PDF data');
  });

  it.each([
    ['standard download at scale 6', false, {}, ['areas file-1 scale 6'], [0, 40, 100], 'result-1', []],
    ['flattening at the chosen quality, mapped to 0-50 then 50-100', true, { dpi: 8 as const }, ['areas file-1 scale 8', 'flatten result-1 scale 8'], [0, 20, 50, 50, 70, 100], 'result-2', ['result-1']],
    ['flattening without a quality at 6', true, {}, ['areas file-1 scale 6', 'flatten result-1 scale 6'], [0, 20, 50, 50, 70, 100], 'result-2', ['result-1']],
  ])('%s', async (_case, flatten, options, calls, progress, resultId, released) => {
    const harness = engineHarness();
    const seen: number[] = [];
    const result = await processAreaEffects('file-1', drawn, flatten, options, harness.engine, (p) => seen.push(p));
    expect(harness.calls).toEqual(calls);
    expect(seen).toEqual(progress);
    expect(result.fileId).toBe(resultId);
    expect(harness.released).toEqual(released);
  });

  it('with no areas drawn, hands back an unchanged copy, or flattens it when asked to', async () => {
    const empty = makeSettings();
    const standard = engineHarness();
    await processAreaEffects('file-1', empty, false, {}, standard.engine, () => undefined);
    expect(standard.engine.blurAreasSelective).toHaveBeenCalledWith('file-1', [], expect.objectContaining({ applyToAllPages: false }));

    const flattened = engineHarness();
    const seen: number[] = [];
    const result = await processAreaEffects('file-1', empty, true, { dpi: 4 }, flattened.engine, (p) => seen.push(p));
    expect(flattened.calls).toEqual(['flatten file-1 scale 4']);
    expect(seen).toEqual([0, 40, 100]);
    expect(result.fileId).toBe('result-1');
  });

  it.each([
    ['the standard download with "Remove hidden data"', true, false, drawn, true, ['areas file-1 scale 6']],
    ['the standard download without it', false, false, drawn, false, ['areas file-1 scale 6']],
    ['Secure Flattening, whatever the box says', false, true, drawn, true, ['areas file-1 scale 6', 'flatten result-1 scale 6']],
    ['Secure Flattening of a file without areas', false, true, makeSettings(), true, ['areas file-1 scale 6', 'flatten result-1 scale 6']],
  ])('removes hidden data on %s', async (_case, removeOnStandardDownload, flatten, settings, removed, calls) => {
    const harness = engineHarness();
    const searchedTerms = [{ mode: 'words' as const, text: 'jane' }];
    await processAreaEffects('file-1', settings, flatten, {}, harness.engine, () => undefined, { removeOnStandardDownload, searchedTerms });
    expect(harness.calls).toEqual(calls);
    const options = vi.mocked(harness.engine.blurAreasSelective).mock.calls[0][2];
    expect(options.removeHiddenData ?? false).toBe(removed);
    expect(options.searchedTerms).toEqual(removed ? searchedTerms : undefined);
  });

  it('processes whole-page mode as one full-page area on every page', async () => {
    const { engine } = engineHarness();
    await processAreaEffects('file-1', makeSettings({ applicationMode: 'whole-page', effectMethod: 'inner-outline' }), false, {}, engine, () => undefined);
    expect(engine.blurAreasSelective).toHaveBeenCalledWith(
      'file-1',
      [expect.objectContaining({ id: 'full-page-process', fullPage: true, method: 'inner-outline' })],
      expect.objectContaining({ applyToAllPages: true }),
    );
  });

  it('passes apply to all pages on to the engine', async () => {
    const { engine } = engineHarness();
    await processAreaEffects('file-1', { ...drawn, applyToAllPages: true }, false, {}, engine, () => undefined);
    expect(engine.blurAreasSelective).toHaveBeenCalledWith('file-1', drawn.rectEffectAreas, expect.objectContaining({ applyToAllPages: true }));
  });

  it('stops with "Operation cancelled" and frees the partial result when cancelled between the jobs', async () => {
    const controller = new AbortController();
    const harness = engineHarness({ cancelAfterAreas: controller });
    await expect(
      processAreaEffects('file-1', drawn, true, { dpi: 6, abortSignal: controller.signal }, harness.engine, () => undefined),
    ).rejects.toThrow('Operation cancelled');
    expect(harness.calls).toEqual(['areas file-1 scale 6']);
    expect(harness.released).toEqual(['result-1']);
  });

  it('tells the user which pages redaction could only flatten, and hands back a plain file', async () => {
    const harness = engineHarness({ flattenedPages: [2, 5] });
    const result = await processAreaEffects('file-1', drawn, false, {}, harness.engine, () => undefined);
    expect(harness.reported).toEqual([[2, 5]]);
    expect(result).toEqual({ fileId: 'result-1', name: 'r.pdf', size: 1 });
    expect(flattenedPagesMessage([2, 5])).toBe(
      'Pages 2, 5 could not be redacted in place and were turned into images. The content under their areas is removed.',
    );

    const none = engineHarness({ flattenedPages: [] });
    await processAreaEffects('file-1', drawn, false, {}, none.engine, () => undefined);
    expect(none.reported).toEqual([]);
  });

  it('frees the areas result when flattening fails', async () => {
    const harness = engineHarness();
    harness.engine.flatten = async () => Promise.reject(new Error('Failed to flatten PDF: broken'));
    await expect(processAreaEffects('file-1', drawn, true, {}, harness.engine, () => undefined)).rejects.toThrow('Failed to flatten PDF: broken');
    expect(harness.released).toEqual(['result-1']);
  });
});
