import { UploadArea } from '../../app/files';
import type { OpenedFile } from '../../app/state';
import type { Side } from './compareTypes';

/** How each side's drop zone and panel are announced. */
export const SIDE_NAMES: Record<Side, string> = { base: 'Original PDF', compare: 'Changed PDF' };

export const SIDE_CARDS: Record<Side, { number: string; title: string; description: string }> = {
  base: { number: '1', title: 'Original Document', description: 'Reference PDF to compare against' },
  compare: { number: '2', title: 'New Document', description: 'Modified PDF with changes' },
};

/** A numbered card with its own drop area: the landing page's intake for one side. */
export function SideUploadCard({
  side,
  onFileSelect,
  disabled = false,
}: {
  side: Side;
  onFileSelect: (file: OpenedFile) => void;
  disabled?: boolean;
}) {
  const card = SIDE_CARDS[side];
  return (
    <section aria-label={SIDE_NAMES[side]} className="rounded-xl border border-gray-200 bg-white p-4 shadow-sm">
      <header className="mb-3 flex items-center gap-3">
        <span className="flex h-8 w-8 items-center justify-center rounded-full bg-blue-600 font-semibold text-white">
          {card.number}
        </span>
        <div>
          <h3 className="font-semibold text-gray-900">{card.title}</h3>
          <p className="text-sm text-gray-600">{card.description}</p>
        </div>
      </header>
      <UploadArea onFileSelect={onFileSelect} isLoading={disabled} />
    </section>
  );
}

const MEGABYTE = 1024 * 1024;

/** "<size> MB • Original version" under a chosen file. */
export function fileNote(side: Side, size: number): string {
  return `${(size / MEGABYTE).toFixed(2)} MB • ${side === 'base' ? 'Original version' : 'Version under review'}`;
}
