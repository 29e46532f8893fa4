import { lazy, type ComponentType, type LazyExoticComponent } from 'react';

export interface ToolScreenProps {
  toolId: string;
}

type ToolScreen = LazyExoticComponent<ComponentType<ToolScreenProps>>;

/** Folder under ui/tools of the screen that serves each tool route. */
export const toolRouteFolders: Readonly<Record<string, string>> = {
  '/crop': 'crop',
  '/hide': 'area-effects',
  '/save-toner': 'area-effects',
  '/add-text': 'area-effects',
  '/combine': 'combine',
  '/merge-documents': 'merge',
  '/delete-pages': 'delete',
  '/straighten': 'deskew',
  '/reorder': 'reorder',
  '/split': 'split',
  '/add-page-numbers': 'page-numbers',
  '/sign': 'sign',
  '/compare': 'compare',
  '/rotate': 'rotate',
  '/make-searchable': 'ocr',
};

// Each tool is its own chunk, fetched the first time its route is shown. A glob rather than
// fixed imports keeps the build working while a tool's folder does not exist yet.
const modules = import.meta.glob<{ default: ComponentType<ToolScreenProps> }>('../../tools/*/index.tsx');

export function folderModulePath(folder: string): string {
  return `../../tools/${folder}/index.tsx`;
}

const screensByFolder = new Map<string, ToolScreen>();

/** The lazily loaded screen of a route, or none while its folder has no screen module. */
export function toolScreenFor(route: string): ToolScreen | undefined {
  const folder = toolRouteFolders[route];
  const load = folder ? modules[folderModulePath(folder)] : undefined;
  if (!folder || !load) return undefined;
  let screen = screensByFolder.get(folder);
  if (!screen) {
    screen = lazy(load);
    screensByFolder.set(folder, screen);
  }
  return screen;
}
