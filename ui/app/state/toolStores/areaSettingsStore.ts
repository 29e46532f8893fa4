import { CUTOUT_FILLS, EFFECT_METHODS, type CutoutFill, type EffectArea, type EffectMethod } from '../../../areas/geometry/effectArea';
import { ConfigReader } from '../../processing-config/configReader';
import { createStore } from '../createStore';

export type { CutoutFill, EffectArea, EffectMethod };

export type ApplicationMode = 'draw-areas' | 'whole-page';

export interface AreaSettings {
  rectEffectAreas: EffectArea[];
  selectedAreaId: string | null;
  /** File key of the document the areas belong to. */
  currentFileId: string | null;
  effectMethod: EffectMethod;
  effectRadius: number;
  factor: number;
  balance: number;
  drawOutline: boolean;
  retainColors: boolean;
  showBorder: boolean;
  /** The colour of cutout boxes. */
  cutoutFill: CutoutFill;
  applicationMode: ApplicationMode;
  applyToAllPages: boolean;
}

/** A processing configuration as the configuration dialog hands it over: any record naming its tool. */
export interface AreaConfigInput {
  readonly tool: string;
  readonly [field: string]: unknown;
}

/** The tools whose configurations any of the three area stores accepts. */
export const AREA_CONFIG_TOOLS: readonly string[] = ['hide', 'save-toner', 'add-text'];

export interface AreaSettingsStore extends AreaSettings {
  /** Appends the area and selects it. */
  addArea: (area: EffectArea) => void;
  /**
   * Starts work on a file: for another file than the current one every field goes back to its
   * default, then the overrides; for the same file nothing changes, so areas survive leaving
   * the tool and coming back.
   */
  initializeSession: (fileKey: string, overrides?: Partial<AreaSettings>) => void;
  /** Replaces the area with the same id. */
  updateArea: (area: EffectArea) => void;
  removeArea: (id: string) => void;
  setRectEffectAreas: (areas: EffectArea[]) => void;
  clearAreas: () => void;
  selectArea: (id: string | null) => void;
  // Each effect setter writes the value into every area too.
  setEffectMethod: (method: EffectMethod) => void;
  setEffectRadius: (radius: number) => void;
  setFactor: (factor: number) => void;
  setBalance: (balance: number) => void;
  setDrawOutline: (drawOutline: boolean) => void;
  setRetainColors: (retainColors: boolean) => void;
  setShowBorder: (showBorder: boolean) => void;
  setCutoutFill: (fill: CutoutFill) => void;
  setApplicationMode: (mode: ApplicationMode) => void;
  setApplyToAllPages: (applyToAllPages: boolean) => void;
  /** Takes the settings and areas of an area tool's configuration; others are ignored. */
  loadConfig: (config: AreaConfigInput) => void;
  /** Every field back to its default (no file), then the overrides. */
  reset: (overrides?: Partial<AreaSettings>) => void;
}

export function defaultAreaSettings(): AreaSettings {
  return {
    rectEffectAreas: [],
    selectedAreaId: null,
    currentFileId: null,
    effectMethod: 'pixelate',
    effectRadius: 10,
    factor: 0.9,
    balance: 0.5,
    drawOutline: true,
    retainColors: false,
    showBorder: true,
    cutoutFill: 'white',
    applicationMode: 'draw-areas',
    applyToAllPages: false,
  };
}

const APPLICATION_MODES: readonly ApplicationMode[] = ['draw-areas', 'whole-page'];

/**
 * One entry of a configuration's `areas`: its rectangle and page must be there; the effect
 * fields it leaves out come from the configuration's own settings, as a newly drawn area takes
 * the store's.
 */
type EffectSettings = Pick<
  AreaSettings,
  'effectMethod' | 'effectRadius' | 'factor' | 'balance' | 'drawOutline' | 'retainColors' | 'showBorder' | 'cutoutFill'
>;

function areaFromConfig(area: ConfigReader, settings: EffectSettings): EffectArea {
  // A whole-page area takes its rectangle from the page.
  const fullPage = area.boolean('fullPage', false);
  const rectangle = (field: string) => area.number(field, fullPage ? 0 : undefined);
  return {
    id: area.string('id'),
    page: area.index('page'),
    x: rectangle('x'),
    y: rectangle('y'),
    width: rectangle('width'),
    height: rectangle('height'),
    method: area.choice('method', EFFECT_METHODS, settings.effectMethod),
    radius: area.number('radius', settings.effectRadius),
    showBorder: area.boolean('showBorder', settings.showBorder),
    factor: area.number('factor', settings.factor),
    balance: area.number('balance', settings.balance),
    drawOutline: area.boolean('drawOutline', settings.drawOutline),
    retainColors: area.boolean('retainColors', settings.retainColors),
    text: area.string('text', ''),
    fontSize: area.number('fontSize', 24),
    clearBackground: area.boolean('clearBackground', true),
    // Areas of configurations written before cutouts had a colour stay as they were: white.
    ...((area.has('fill') || settings.cutoutFill !== 'white') && { fill: area.choice('fill', CUTOUT_FILLS, settings.cutoutFill) }),
    ...(fullPage && { fullPage }),
  };
}

/**
 * The settings a configuration carries. Fields it leaves out take the tool's defaults; a value
 * of the wrong kind fails naming the field (see ConfigReader), and the store is left as it was.
 */
function settingsFromConfig(config: AreaConfigInput, defaults: AreaSettings): Partial<AreaSettings> {
  const fields = ConfigReader.of(config);
  const settings = {
    effectMethod: fields.choice('effectMethod', EFFECT_METHODS, defaults.effectMethod),
    effectRadius: fields.number('effectRadius', defaults.effectRadius),
    factor: fields.number('factor', defaults.factor),
    balance: fields.number('balance', defaults.balance),
    drawOutline: fields.boolean('drawOutline', defaults.drawOutline),
    retainColors: fields.boolean('retainColors', defaults.retainColors),
    showBorder: fields.boolean('showBorder', defaults.showBorder),
    cutoutFill: fields.choice('cutoutFill', CUTOUT_FILLS, defaults.cutoutFill),
    applyToAllPages: fields.boolean('applyToAllPages', defaults.applyToAllPages),
    applicationMode: fields.choice('applicationMode', APPLICATION_MODES, defaults.applicationMode),
  };
  return { ...settings, rectEffectAreas: fields.list('areas', (area) => areaFromConfig(area, settings)), selectedAreaId: null };
}

export function createAreaSettingsStore() {
  return createStore<AreaSettingsStore>((set, get) => {
    // The tool's own defaults (its method and mode), given when a session starts or is reset:
    // what a configuration's missing fields take.
    let toolOverrides: Partial<AreaSettings> = {};
    const toolDefaults = (): AreaSettings => ({ ...defaultAreaSettings(), ...toolOverrides });

    /** Sets a store-wide setting and the matching field of every area. */
    const setEverywhere =
      <K extends keyof AreaSettings, F extends keyof EffectArea>(field: K, areaField: F) =>
      (value: AreaSettings[K] & EffectArea[F]) =>
        set((state) => ({
          [field]: value,
          rectEffectAreas: state.rectEffectAreas.map((area) => ({ ...area, [areaField]: value })),
        }));

    return {
      ...defaultAreaSettings(),

      addArea: (area) => set((state) => ({ rectEffectAreas: [...state.rectEffectAreas, area], selectedAreaId: area.id })),
      initializeSession: (fileKey, overrides) => {
        if (overrides) toolOverrides = overrides;
        if (get().currentFileId === fileKey) return;
        set({ ...defaultAreaSettings(), ...overrides, currentFileId: fileKey });
      },
      updateArea: (area) =>
        set((state) => ({
          rectEffectAreas: state.rectEffectAreas.map((existing) => (existing.id === area.id ? area : existing)),
        })),
      removeArea: (id) =>
        set((state) => ({
          rectEffectAreas: state.rectEffectAreas.filter((area) => area.id !== id),
          selectedAreaId: state.selectedAreaId === id ? null : state.selectedAreaId,
        })),
      setRectEffectAreas: (areas) => set({ rectEffectAreas: [...areas] }),
      clearAreas: () => set({ rectEffectAreas: [], selectedAreaId: null }),
      selectArea: (id) => set({ selectedAreaId: id }),

      setEffectMethod: setEverywhere('effectMethod', 'method'),
      setEffectRadius: setEverywhere('effectRadius', 'radius'),
      setFactor: setEverywhere('factor', 'factor'),
      setBalance: setEverywhere('balance', 'balance'),
      setDrawOutline: setEverywhere('drawOutline', 'drawOutline'),
      setRetainColors: setEverywhere('retainColors', 'retainColors'),
      setShowBorder: setEverywhere('showBorder', 'showBorder'),
      setCutoutFill: setEverywhere('cutoutFill', 'fill'),
      setApplicationMode: (applicationMode) => set({ applicationMode }),
      setApplyToAllPages: (applyToAllPages) => set({ applyToAllPages }),

      loadConfig: (config) => {
        if (!AREA_CONFIG_TOOLS.includes(config.tool)) return;
        set(settingsFromConfig(config, toolDefaults()));
      },
      reset: (overrides) => {
        if (overrides) toolOverrides = overrides;
        set({ ...defaultAreaSettings(), ...overrides });
      },
    };
  });
}

/** Each area tool keeps its own independent areas and settings. */
export const useHideContentStore = createAreaSettingsStore();
export const useSaveTonerStore = createAreaSettingsStore();
export const useAddTextStore = createAreaSettingsStore();
