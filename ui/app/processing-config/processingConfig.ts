import type { ApplicationMode, CutoutFill, EffectArea, EffectMethod } from '../state/toolStores/areaSettingsStore';

/** Tools whose settings are areas with effects; they share one configuration shape. */
export const AREA_TOOL_IDS = ['hide', 'save-toner', 'add-text'] as const;
export type AreaToolId = (typeof AREA_TOOL_IDS)[number];

/**
 * Any configuration as the dialog accepts it: a record naming its tool. Each tool reads the
 * fields it knows and ignores configurations of other tools.
 */
export interface ProcessingConfig {
  tool: string;
  version?: number;
  [field: string]: unknown;
}

export interface AreaToolConfig extends ProcessingConfig {
  tool: AreaToolId;
  effectMethod: EffectMethod;
  effectRadius: number;
  factor: number;
  balance: number;
  drawOutline: boolean;
  retainColors: boolean;
  showBorder: boolean;
  /** Optional: configurations written before it load as white. */
  cutoutFill?: CutoutFill;
  applyToAllPages: boolean;
  applicationMode: ApplicationMode;
  version: 1;
  areas: EffectArea[];
}

/** The store-wide settings an area tool's configuration is built from. */
export type AreaToolSettings = Partial<
  Pick<
    AreaToolConfig,
    | 'effectMethod'
    | 'effectRadius'
    | 'factor'
    | 'balance'
    | 'drawOutline'
    | 'retainColors'
    | 'showBorder'
    | 'cutoutFill'
    | 'applyToAllPages'
    | 'applicationMode'
  >
>;

export function isAreaToolId(tool: unknown): tool is AreaToolId {
  return typeof tool === 'string' && (AREA_TOOL_IDS as readonly string[]).includes(tool);
}

const SELF_NAMED_TOOLS = new Set(['hide', 'save-toner', 'add-text', 'crop', 'sign', 'combine']);

type Fields = Record<string, unknown>;

function isRecord(value: unknown): value is Fields {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** Which tool a configuration is for: the hint when there is one, else guessed from the data. */
export function resolveConfigTool(data: unknown, toolHint?: string): string {
  if (toolHint) {
    if (SELF_NAMED_TOOLS.has(toolHint)) return toolHint;
    if (toolHint === 'page-numbers') return 'page-number';
    if (toolHint.includes('hide')) return 'hide';
    if (toolHint.includes('toner')) return 'save-toner';
    if (toolHint.includes('text')) return 'add-text';
    return toolHint;
  }
  if (Array.isArray(data)) return 'hide';
  if (isRecord(data)) {
    if (Array.isArray(data.signatures) && data.signatures.length > 0) return 'sign';
    if ('combineConfig' in data) return 'combine';
    if ('cropBaseBounds' in data || 'cropMode' in data) return 'crop';
  }
  return 'hide';
}

/**
 * The configuration of a tool's current settings. `data` is the tool's work (an area list, or a
 * record holding areas, placements, bounds or a combine layout); `settings` holds the area tools'
 * store-wide settings. Fields are created in the order the configuration is shown in, so the
 * JSON text always lists them the same way; fields without a value are left out of the text.
 */
export function buildProcessingConfig(data: unknown, settings: AreaToolSettings = {}, toolHint?: string): ProcessingConfig {
  const tool = resolveConfigTool(data, toolHint);
  const fields: Fields = isRecord(data) ? data : {};

  switch (tool) {
    case 'sign':
      return {
        tool,
        version: 1,
        signatures: fields.signatures ?? [],
        signaturePath: fields.signaturePath,
        signatureColor: fields.signatureColor,
      };
    case 'combine':
      return { tool, version: 1, combineConfig: fields.combineConfig };
    case 'crop':
      return {
        tool,
        version: 1,
        cropMode: fields.cropMode ?? 'all',
        cropBaseBounds: fields.cropBaseBounds,
        cropOddBounds: fields.cropOddBounds,
        cropEvenBounds: fields.cropEvenBounds,
        cropIndividualBounds: fields.cropIndividualBounds,
      };
    default:
      return buildAreaToolConfig(tool, data, settings);
  }
}

function areasOf(data: unknown): EffectArea[] {
  if (Array.isArray(data)) return data as EffectArea[];
  if (isRecord(data) && Array.isArray(data.areas)) return data.areas as EffectArea[];
  return [];
}

function buildAreaToolConfig(tool: string, data: unknown, settings: AreaToolSettings): AreaToolConfig {
  return {
    tool: isAreaToolId(tool) ? tool : 'hide',
    effectMethod: settings.effectMethod ?? 'pixelate',
    effectRadius: settings.effectRadius ?? 5,
    factor: settings.factor ?? 0.5,
    balance: settings.balance ?? 0.5,
    drawOutline: settings.drawOutline ?? true,
    retainColors: settings.retainColors ?? false,
    showBorder: settings.showBorder ?? false,
    // Only Hide Content has cutouts; configurations without the field read as white boxes.
    ...(tool === 'hide' && settings.cutoutFill && { cutoutFill: settings.cutoutFill }),
    applyToAllPages: settings.applyToAllPages ?? false,
    applicationMode: settings.applicationMode ?? 'draw-areas',
    version: 1,
    areas: areasOf(data),
  };
}

/** The configuration as the dialog shows it: JSON indented by two spaces. */
export function configToJson(config: ProcessingConfig): string {
  return JSON.stringify(config, null, 2);
}
