export { ActionBar, type ActionBarProps } from './ActionBar';
export { applyAndProceed, type ChainServices, type ChainStep } from './applyAndProceed';
export { chainedFileName } from './chainedFileName';
export { DocumentOpenPanel } from './DocumentOpenPanel';
export { Spinner } from './Spinner';
export { ToolLandingPage, type ToolLandingPageProps } from './ToolLandingPage';
export { ToolScreen, type ToolScreenProps } from './ToolScreen';
export { useApplyAndProceed, type ApplyAndProceedOptions } from './useApplyAndProceed';
export { useOpenDocument } from './useOpenDocument';
