export { storageService, StorageService, type KeyValueStore } from './storageService';
export { windowStateService, WindowStateService, WINDOW_STATE_INIT_FAILED } from './windowStateService';
export { isValidWindowState, type WindowState } from './windowState';
