import type { ReactNode } from 'react';
import { RIGHT_PANEL_WIDTH, type ToolInfo } from './viewerConfig';

/** The tool's settings on the right, under its icon, title and description when given. */
export function RightPanel({ toolInfo, children }: { toolInfo?: ToolInfo; children: ReactNode }) {
  return (
    <aside
      aria-label="Tool controls"
      style={{ width: RIGHT_PANEL_WIDTH }}
      className="flex shrink-0 flex-col border-l border-gray-200 bg-white"
    >
      {toolInfo && (
        <header className="flex items-start gap-3 border-b border-gray-200 p-4">
          <toolInfo.Icon className="h-8 w-8 shrink-0 text-blue-600" />
          <div className="min-w-0">
            <h2 className="font-semibold text-gray-900">{toolInfo.title}</h2>
            <p className="text-sm text-gray-600">{toolInfo.description}</p>
          </div>
        </header>
      )}
      <div className="min-h-0 flex-1 overflow-y-auto p-4">{children}</div>
    </aside>
  );
}
