export { ToolSelectionDialog, type ToolSelectionDialogProps } from './ToolSelectionDialog';
