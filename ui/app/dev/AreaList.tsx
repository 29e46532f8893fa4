import type { Region } from '../../areas/geometry/effectArea';

function points(value: number): string {
  return value.toFixed(2);
}

/** The drawn areas in points (origin bottom-left, y up), with their raw values for tests to read. */
export function AreaList({ areas, currentPage, onClear }: { areas: readonly Region[]; currentPage: number; onClear: () => void }) {
  return (
    <section aria-label="Areas" className="space-y-3 text-sm">
      <p className="text-gray-700">
        Current page: <span data-testid="current-page">{currentPage}</span>
      </p>
      <h3 className="font-semibold text-gray-900">Areas ({areas.length})</h3>
      {areas.length === 0 ? (
        <p className="text-gray-500">Drag on a page to draw an area.</p>
      ) : (
        <ul className="space-y-1">
          {areas.map((area) => (
            <li
              key={area.id}
              data-testid="area"
              data-page={area.page + 1}
              data-x={area.x}
              data-y={area.y}
              data-width={area.width}
              data-height={area.height}
              className="rounded border border-gray-200 px-2 py-1 font-mono text-xs text-gray-800"
            >
              Page {area.page + 1}: x {points(area.x)}, y {points(area.y)}, width {points(area.width)}, height{' '}
              {points(area.height)} pt
            </li>
          ))}
        </ul>
      )}
      {areas.length > 0 && (
        <button type="button" onClick={onClear} className="rounded border border-gray-300 px-3 py-1 hover:bg-gray-50">
          Remove all areas
        </button>
      )}
    </section>
  );
}
