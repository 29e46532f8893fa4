import { describe, expect, it } from 'vitest';
import type { QueueEntry } from './mergeQueue';
import { queueAnnouncements } from './queueAnnouncements';

const queue = ['report.pdf', 'notes.pdf', 'scan.pdf'].map(
  (name, order) => ({ id: `doc-1-${order}`, order, file: { name } }) as unknown as QueueEntry,
);
const item = (id: string) => ({ id, data: { current: undefined }, rect: { current: { initial: null, translated: null } } });
const say = queueAnnouncements(queue);

describe('queue announcements', () => {
  it.each([
    ['pick up', () => say.onDragStart({ active: item('doc-1-2') } as never), 'Picked up scan.pdf at position 3 of 3.'],
    [
      'move',
      () => say.onDragOver({ active: item('doc-1-0'), over: item('doc-1-1') } as never),
      'report.pdf moved to position 2 of 3.',
    ],
    ['move off the list', () => say.onDragOver({ active: item('doc-1-0'), over: null } as never), undefined],
    [
      'drop',
      () => say.onDragEnd({ active: item('doc-1-2'), over: item('doc-1-0') } as never),
      'scan.pdf dropped at position 1 of 3.',
    ],
    ['drop off the list', () => say.onDragEnd({ active: item('doc-1-1'), over: null } as never), 'notes.pdf dropped where it was.'],
    [
      'cancel',
      () => say.onDragCancel({ active: item('doc-1-1'), over: item('doc-1-2') } as never),
      'Moving notes.pdf cancelled; it stays at position 2 of 3.',
    ],
  ])('names the file and its place on %s', (_case, announce, expected) => {
    expect(announce()).toBe(expected);
  });
});
