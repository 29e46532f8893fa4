export {
  AREA_TOOL_IDS,
  buildProcessingConfig,
  configToJson,
  isAreaToolId,
  resolveConfigTool,
  type AreaToolConfig,
  type AreaToolId,
  type AreaToolSettings,
  type ProcessingConfig,
} from './processingConfig';
export { parseProcessingConfig, type ParseOutcome } from './parseProcessingConfig';
export { ProcessingConfigModal, type ProcessingConfigModalProps } from './ProcessingConfigModal';
export { ShowProcessingConfigButton } from './ShowProcessingConfigButton';
