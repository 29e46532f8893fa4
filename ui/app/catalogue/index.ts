export type { BenefitItem, Benefits, CatalogueEntry, HowToStep, RouteMetadata, ToolId, WorkflowNote } from './types';
export { routeMetadata } from './routeMetadata';
export { toolIcons } from './toolIcons';
export {
  toolCatalogue,
  deriveCatalogue,
  getLandingContent,
  getPageMetadata,
  getToolById,
  getToolByRoute,
  getToolIcon,
  toolsWithIcons,
} from './catalogue';
