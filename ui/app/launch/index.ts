export { useLaunchFiles } from './useLaunchFiles';
export { useLaunchStore } from './launchStore';
export { LaunchedFilePanel } from './LaunchedFilePanel';
