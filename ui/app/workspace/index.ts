export { ApplicationErrorAlert, FloatingAlert } from './FloatingAlert';
export { ToolWorkspaceFrame, type ToolWorkspaceFrameProps } from './ToolWorkspaceFrame';
export { useToolWorkspace, type OwnBusyFlag, type ProduceResult, type ProductionRun, type ToolWorkspace, type ToolWorkspaceOptions } from './useToolWorkspace';
