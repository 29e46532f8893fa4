export type { BenefitItem, Benefits, CatalogueEntry, HowToStep, RouteMetadata, ToolId, WorkflowNote } from './types';
export { routeMetadata } from './routeMetadata';
export { toolIcons } from './toolIcons';
export {
  catalogue,
  deriveCatalogue,
  getLandingMetadata,
  getPageMetadata,
  getToolById,
  getToolByRoute,
  getToolIcon,
  toolsWithIcons,
} from './catalogue';
