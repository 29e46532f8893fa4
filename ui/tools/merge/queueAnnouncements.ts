import type { Announcements, ScreenReaderInstructions } from '@dnd-kit/core';
import type { QueueEntry } from './mergeQueue';

type Id = string | number;

export const QUEUE_INSTRUCTIONS: ScreenReaderInstructions = {
  draggable:
    'To move a file, press Space or Enter to pick it up, the up and down arrow keys to move it, Space or Enter to drop it, or Escape to cancel.',
};

/**
 * What a screen reader hears while a queued file is dragged: the file's name and its place in
 * the queue ("report.pdf moved to position 2 of 3"), never the queue's internal ids.
 */
export function queueAnnouncements(documents: readonly QueueEntry[]): Announcements {
  const nameOf = (id: Id) => documents.find((entry) => entry.id === id)?.file.name ?? 'The file';
  const position = (id: Id) => `position ${documents.findIndex((entry) => entry.id === id) + 1} of ${documents.length}`;
  return {
    onDragStart: ({ active }) => `Picked up ${nameOf(active.id)} at ${position(active.id)}.`,
    onDragOver: ({ active, over }) => (over ? `${nameOf(active.id)} moved to ${position(over.id)}.` : undefined),
    onDragEnd: ({ active, over }) =>
      over ? `${nameOf(active.id)} dropped at ${position(over.id)}.` : `${nameOf(active.id)} dropped where it was.`,
    onDragCancel: ({ active }) => `Moving ${nameOf(active.id)} cancelled; it stays at ${position(active.id)}.`,
  };
}
