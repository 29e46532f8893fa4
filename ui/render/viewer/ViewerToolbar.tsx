import {
  AdjustmentsHorizontalIcon,
  ArrowLeftIcon,
  ChevronDownIcon,
  ChevronUpIcon,
  MagnifyingGlassMinusIcon,
  MagnifyingGlassPlusIcon,
  Squares2X2Icon,
  ViewColumnsIcon,
} from '@heroicons/react/24/outline';
import { useRef, type ComponentType, type ReactNode } from 'react';
import { PageNumberBox } from './PageNumberBox';
import { canGoToNext, canGoToPrevious } from './pageNavigation';
import { TOOLBAR_GROUPS, type ToolbarGroup } from './toolbarLayout';
import { ToolbarMoreMenu } from './ToolbarMoreMenu';
import { useToolbarOverflow } from './useToolbarOverflow';
import { ZoomBox } from './ZoomBox';
import { VIEW_MODE_OPTIONS, zoomModeOptions, type ViewMode, type ZoomMode } from './zoom';

export interface ViewerToolbarProps {
  onBackToHome: () => void;
  /** Absent when the strip is disabled. */
  sidebar?: { isOpen: boolean; onToggle: () => void };
  currentPage: number;
  pageCount: number;
  onGoToPage: (page: number) => void;
  scale: number;
  zoomMode: ZoomMode;
  onZoomIn: () => void;
  onZoomOut: () => void;
  onScaleEntered: (scale: number) => void;
  onZoomModeChange: (mode: ZoomMode) => void;
  /** Absent unless the tool allows the split view and handles the choice. */
  viewModeChoice?: { viewMode: ViewMode; onChange: (mode: ViewMode) => void };
  toolControlsLeft?: ReactNode;
  /** `toolControlsRight`, or the tool's `headerActions` when it has none. */
  toolControlsRight?: ReactNode;
  /** Absent without a right panel. */
  rightPanel?: { isOpen: boolean; onToggle: () => void };
  onSelectNextTool: () => void;
}

function IconButton({
  label,
  Icon,
  onClick,
  disabled = false,
  pressed,
  children,
}: {
  label: string;
  Icon: ComponentType<{ className?: string }>;
  onClick: () => void;
  disabled?: boolean;
  pressed?: boolean;
  children?: ReactNode;
}) {
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      aria-pressed={pressed}
      onClick={onClick}
      disabled={disabled}
      className={`flex items-center gap-1 rounded p-1.5 text-sm text-gray-700 hover:bg-gray-100 disabled:opacity-40 ${
        pressed ? 'bg-blue-100 text-blue-700' : ''
      }`}
    >
      <Icon className="h-5 w-5" />
      {children}
    </button>
  );
}

const groupClass = 'flex shrink-0 items-center gap-1';

/** The viewer's toolbar: navigation, zoom, view mode, the tool's controls and the panel switches. */
export function ViewerToolbar(props: ViewerToolbarProps) {
  const toolbarRef = useRef<HTMLDivElement>(null);
  const moreRef = useRef<HTMLButtonElement>(null);
  const groupRefs = {
    navigation: useRef<HTMLDivElement>(null),
    zoom: useRef<HTMLDivElement>(null),
    left: useRef<HTMLDivElement>(null),
    right: useRef<HTMLDivElement>(null),
    toggle: useRef<HTMLDivElement>(null),
    select: useRef<HTMLDivElement>(null),
  };
  const overflowed = useToolbarOverflow({ toolbar: toolbarRef, more: moreRef, groups: groupRefs });

  const navigation = (
    <div ref={groupRefs.navigation} className={groupClass} key="navigation">
      <IconButton label="Back to Home" Icon={ArrowLeftIcon} onClick={props.onBackToHome} />
      {props.sidebar && (
        <IconButton
          label="Toggle Sidebar"
          Icon={ViewColumnsIcon}
          onClick={props.sidebar.onToggle}
          pressed={props.sidebar.isOpen}
        />
      )}
      <IconButton
        label="Previous"
        Icon={ChevronUpIcon}
        onClick={() => props.onGoToPage(props.currentPage - 1)}
        disabled={!canGoToPrevious(props.currentPage)}
      />
      <IconButton
        label="Next"
        Icon={ChevronDownIcon}
        onClick={() => props.onGoToPage(props.currentPage + 1)}
        disabled={!canGoToNext(props.currentPage, props.pageCount)}
      />
      <PageNumberBox currentPage={props.currentPage} pageCount={props.pageCount} onGoToPage={props.onGoToPage} />
    </div>
  );

  const zoom = (
    <div ref={groupRefs.zoom} className={groupClass} key="zoom">
      <IconButton label="Zoom Out" Icon={MagnifyingGlassMinusIcon} onClick={props.onZoomOut} />
      <ZoomBox scale={props.scale} onScaleEntered={props.onScaleEntered} />
      <IconButton label="Zoom In" Icon={MagnifyingGlassPlusIcon} onClick={props.onZoomIn} />
      <label className="ml-2 flex items-center gap-1 text-sm text-gray-700">
        Zoom:
        <select
          value={props.zoomMode}
          onChange={(event) => props.onZoomModeChange(event.target.value as ZoomMode)}
          className="rounded border border-gray-300 px-1 py-0.5"
        >
          {zoomModeOptions(props.zoomMode).map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </select>
      </label>
      {props.viewModeChoice && (
        <label className="ml-2 flex items-center gap-1 text-sm text-gray-700">
          Show:
          <select
            value={props.viewModeChoice.viewMode}
            onChange={(event) => props.viewModeChoice?.onChange(event.target.value as ViewMode)}
            className="rounded border border-gray-300 px-1 py-0.5"
          >
            {VIEW_MODE_OPTIONS.map((option) => (
              <option key={option.value} value={option.value}>
                {option.label}
              </option>
            ))}
          </select>
        </label>
      )}
    </div>
  );

  const left = (
    <div ref={groupRefs.left} className={groupClass} key="left">
      {props.toolControlsLeft}
    </div>
  );
  const right = (
    <div ref={groupRefs.right} className={groupClass} key="right">
      {props.toolControlsRight}
    </div>
  );
  const toggle = (
    <div ref={groupRefs.toggle} className={groupClass} key="toggle">
      {props.rightPanel && (
        <IconButton
          label="Toggle Controls"
          Icon={AdjustmentsHorizontalIcon}
          onClick={props.rightPanel.onToggle}
          pressed={props.rightPanel.isOpen}
        />
      )}
    </div>
  );
  const select = (
    <div ref={groupRefs.select} className={groupClass} key="select">
      <IconButton label="Select Next Tool" Icon={Squares2X2Icon} onClick={props.onSelectNextTool}>
        <span className="hidden lg:inline">Next Tool</span>
      </IconButton>
    </div>
  );

  const groups: Record<ToolbarGroup, ReactNode> = { navigation, zoom, left, right, toggle, select };
  const onRow = (group: ToolbarGroup) => !overflowed.includes(group) && groups[group];

  // One row always: the groups that do not fit go into "More" rather than onto a second row.
  return (
    <div
      ref={toolbarRef}
      role="toolbar"
      aria-label="Viewer toolbar"
      data-overflow={overflowed.join(' ')}
      className="shrink-0 border-b border-gray-200 bg-white px-2 py-1"
    >
      {/* Labels never wrap: a group is as wide as its text, and what does not fit goes into "More". */}
      <div className="flex items-center gap-2 whitespace-nowrap">
        {onRow('navigation')}
        {onRow('zoom')}
        <div className="min-w-0 flex-1" />
        {onRow('left')}
        {onRow('right')}
        {onRow('toggle')}
        {onRow('select')}
        {overflowed.length > 0 && (
          <ToolbarMoreMenu ref={moreRef}>{TOOLBAR_GROUPS.filter((group) => overflowed.includes(group)).map((group) => groups[group])}</ToolbarMoreMenu>
        )}
      </div>
    </div>
  );
}
