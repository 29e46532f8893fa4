import { PlusIcon } from '@heroicons/react/24/outline';
import {
  closestCenter,
  DndContext,
  DragOverlay,
  KeyboardSensor,
  PointerSensor,
  useSensor,
  useSensors,
  type DragEndEvent,
  type DragStartEvent,
} from '@dnd-kit/core';
import { SortableContext, sortableKeyboardCoordinates, verticalListSortingStrategy } from '@dnd-kit/sortable';
import { useRef, useState, type ChangeEvent } from 'react';
import { DocumentCard, FloatingDocumentCard } from './DocumentCard';
import { collates, entryPages, type MergeLayout } from './mergePages';
import type { QueueEntry } from './mergeQueue';

interface DocumentQueueProps {
  documents: readonly QueueEntry[];
  layout: MergeLayout;
  onLayoutChange: (layout: MergeLayout) => void;
  onMove: (from: number, to: number) => void;
  onRemove: (id: string) => void;
  /** Files picked in the web view's own chooser. */
  onAddFiles: (chosen: File[]) => void;
  disabled?: boolean;
}

/** The right-hand panel: the sortable queue of files (each with the pages it gives), "Collate", then "Add More Documents". */
export function DocumentQueue({
  documents,
  layout,
  onLayoutChange,
  onMove,
  onRemove,
  onAddFiles,
  disabled = false,
}: DocumentQueueProps) {
  const [draggedId, setDraggedId] = useState<string | null>(null);
  const inputRef = useRef<HTMLInputElement>(null);
  const sensors = useSensors(
    // A click (on the card or its remove button) is no drag: one starts after 5 pixels.
    useSensor(PointerSensor, { activationConstraint: { distance: 5 } }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );
  const dragged = documents.find((entry) => entry.id === draggedId);

  const onDragStart = ({ active }: DragStartEvent) => setDraggedId(String(active.id));
  const onDragEnd = ({ active, over }: DragEndEvent) => {
    setDraggedId(null);
    if (!over || over.id === active.id) return;
    const from = documents.findIndex((entry) => entry.id === active.id);
    const to = documents.findIndex((entry) => entry.id === over.id);
    if (from >= 0 && to >= 0) onMove(from, to);
  };

  const onInputChange = (event: ChangeEvent<HTMLInputElement>) => {
    const chosen = Array.from(event.target.files ?? []);
    // Reset, so that choosing the same file again adds it again.
    event.target.value = '';
    if (chosen.length > 0) onAddFiles(chosen);
  };

  return (
    <div className="space-y-3">
      <DndContext
        sensors={sensors}
        collisionDetection={closestCenter}
        onDragStart={onDragStart}
        onDragEnd={onDragEnd}
        onDragCancel={() => setDraggedId(null)}
      >
        <SortableContext items={documents.map((entry) => entry.id)} strategy={verticalListSortingStrategy}>
          <ul className="space-y-2" aria-label="Document queue">
            {documents.map((entry) => (
              <DocumentCard
                key={entry.id}
                entry={entry}
                onRemove={() => onRemove(entry.id)}
                pageRange={layout.ranges[entry.id] ?? ''}
                onPageRangeChange={(text) => onLayoutChange({ ...layout, ranges: { ...layout.ranges, [entry.id]: text } })}
                rangeError={entryPages(entry, layout).error}
              />
            ))}
          </ul>
        </SortableContext>
        <DragOverlay>{dragged ? <FloatingDocumentCard entry={dragged} /> : null}</DragOverlay>
      </DndContext>
      {documents.length === 2 && (
        <fieldset className="space-y-1 rounded-lg border border-gray-200 p-2 text-sm text-gray-800">
          <label className="flex items-center gap-2">
            <input
              type="checkbox"
              checked={layout.collate}
              disabled={disabled}
              onChange={(event) => onLayoutChange({ ...layout, collate: event.target.checked })}
            />
            Collate (fronts, then backs of a duplex scan)
          </label>
          <label className="flex items-center gap-2 pl-5">
            <input
              type="checkbox"
              checked={layout.reverseSecond}
              disabled={disabled || !collates(documents, layout)}
              onChange={(event) => onLayoutChange({ ...layout, reverseSecond: event.target.checked })}
            />
            Second file in reverse order
          </label>
        </fieldset>
      )}
      <button
        type="button"
        aria-label="Add more documents"
        disabled={disabled}
        onClick={() => inputRef.current?.click()}
        className="flex w-full items-center justify-center gap-2 rounded-lg border-2 border-dashed border-gray-300 px-3 py-3 text-sm font-medium text-gray-700 hover:border-blue-400 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-50"
      >
        <PlusIcon className="h-4 w-4" aria-hidden="true" />
        Add More Documents
      </button>
      <input
        ref={inputRef}
        type="file"
        accept="application/pdf"
        multiple
        className="hidden"
        data-testid="add-more-input"
        onChange={onInputChange}
      />
    </div>
  );
}
