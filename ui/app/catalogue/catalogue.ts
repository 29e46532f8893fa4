import { routeMetadata } from './routeMetadata';
import { toolIcons } from './toolIcons';
import type { CatalogueEntry, RouteMetadata } from './types';

type MetadataTable = Readonly<Record<string, RouteMetadata>>;

/** Routes with an id are tools; the card texts fall back to the page texts. */
export function deriveCatalogue(table: MetadataTable): CatalogueEntry[] {
  const entries: CatalogueEntry[] = [];
  for (const [route, meta] of Object.entries(table)) {
    if (!meta.id) continue;
    entries.push({
      id: meta.id,
      route,
      title: meta.title,
      description: meta.description,
      cardTitle: meta.cardTitle ?? meta.title,
      cardDescription: meta.cardDescription ?? meta.description,
      keywords: meta.keywords,
      features: meta.features ?? [],
    });
  }
  return entries;
}

/** The fourteen tools in home-grid order. */
export const toolCatalogue: readonly CatalogueEntry[] = deriveCatalogue(routeMetadata);

const byId = new Map<string, CatalogueEntry>(toolCatalogue.map((entry) => [entry.id, entry]));
const byRoute = new Map<string, CatalogueEntry>(toolCatalogue.map((entry) => [entry.route, entry]));

export function getToolById(id: string): CatalogueEntry | undefined {
  return byId.get(id);
}

/** No entry for routes that are not tools ("/", "/downloads", unknown paths). */
export function getToolByRoute(route: string): CatalogueEntry | undefined {
  return byRoute.get(route);
}

export function getToolIcon(route: string, icons: Readonly<Record<string, string>> = toolIcons): string | undefined {
  return icons[route];
}

/** Tools that can be shown as picture cards: those without an icon are left out. */
export function toolsWithIcons(
  entries: readonly CatalogueEntry[] = toolCatalogue,
  icons: Readonly<Record<string, string>> = toolIcons,
): Array<CatalogueEntry & { icon: string }> {
  return entries.flatMap((entry) => {
    const icon = getToolIcon(entry.route, icons);
    return icon ? [{ ...entry, icon }] : [];
  });
}

/**
 * Landing content of a tool identifier as screens pass it: the first entry whose id is the
 * identifier, or whose route is "/" + identifier, or is the identifier itself.
 */
export function getLandingContent(toolId: string, table: MetadataTable = routeMetadata): RouteMetadata | undefined {
  for (const [route, meta] of Object.entries(table)) {
    if (meta.id === toolId || route === `/${toolId}` || route === toolId) return meta;
  }
  return undefined;
}

/** Title, description and keywords of a path; paths without an entry use those of "/". */
export function getPageMetadata(pathname: string): RouteMetadata {
  return routeMetadata[pathname] ?? routeMetadata['/'];
}
