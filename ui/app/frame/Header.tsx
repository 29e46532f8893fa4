import { ArrowsRightLeftIcon, ComputerDesktopIcon, ShieldCheckIcon } from '@heroicons/react/24/outline';
import { useState, type MouseEvent } from 'react';
import { Link, useLocation } from 'react-router-dom';
import { getToolByRoute } from '../catalogue';
import { ToolSelectionDialog } from '../tool-selection';
import { offersDesktopApp } from '../words';
import { useToolSwitch } from './useToolSwitch';

function scrollToPrivacySection(event: MouseEvent<HTMLAnchorElement>) {
  event.preventDefault();
  document.getElementById('privacy-explainer')?.scrollIntoView({ behavior: 'smooth' });
}

export function Header() {
  const { pathname } = useLocation();
  const currentTool = getToolByRoute(pathname);
  const [isSelectingTool, setSelectingTool] = useState(false);
  const switchTool = useToolSwitch();

  const chooseTool = (toolId: string) => {
    switchTool(toolId);
    setSelectingTool(false);
  };

  return (
    <header className="sticky top-0 z-40 border-b border-gray-200 bg-white/95 backdrop-blur">
      <div className="mx-auto flex h-14 max-w-7xl items-center gap-4 px-4 sm:px-6">
        <div className="flex min-w-0 flex-1 items-center gap-4">
          <Link to="/" className="flex shrink-0 items-center gap-2">
            <img src="/logo-header.png" alt="Vellora Logo" width={32} height={32} className="h-8 w-8" />
            <span className="text-lg font-semibold text-gray-900">Vellora</span>
          </Link>
          {pathname === '/' && (
            <a
              href="#privacy-explainer"
              onClick={scrollToPrivacySection}
              className="hidden items-center gap-1 text-sm text-green-700 hover:text-green-800 sm:flex"
            >
              <ShieldCheckIcon className="h-4 w-4" aria-hidden="true" />
              files stay on your device
            </a>
          )}
        </div>

        {currentTool && (
          <button
            type="button"
            title="Switch to another tool"
            onClick={() => setSelectingTool(true)}
            className="flex items-center gap-2 rounded-lg border border-gray-200 px-3 py-1.5 text-sm font-medium text-gray-800 hover:border-blue-400 hover:bg-blue-50"
          >
            {currentTool.cardTitle}
            <ArrowsRightLeftIcon className="h-4 w-4 text-gray-500" aria-hidden="true" />
          </button>
        )}

        <div className="flex flex-1 justify-end">
          {offersDesktopApp() && (
            <Link
              to="/downloads"
              title="Download Desktop App"
              className="flex items-center gap-2 rounded-lg px-3 py-1.5 text-sm text-gray-700 hover:bg-gray-100"
            >
              <ComputerDesktopIcon className="h-5 w-5" aria-hidden="true" />
              <span className="hidden md:inline">Desktop App</span>
            </Link>
          )}
        </div>
      </div>

      {currentTool && (
        <ToolSelectionDialog
          isOpen={isSelectingTool}
          onClose={() => setSelectingTool(false)}
          onToolSelected={chooseTool}
          currentToolId={currentTool.id}
        />
      )}
    </header>
  );
}
