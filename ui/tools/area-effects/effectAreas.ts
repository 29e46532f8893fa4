import type { AreaSettings, EffectArea } from '../../app/state/toolStores/areaSettingsStore';
import { rectEffectService } from './rectEffectService';

/** The store-wide effect settings that every area is shown and processed with. */
type EffectSettings = Pick<
  AreaSettings,
  'effectMethod' | 'effectRadius' | 'factor' | 'balance' | 'drawOutline' | 'retainColors' | 'cutoutFill'
>;

export interface PageSize {
  width: number;
  height: number;
}

/** One area standing for the whole visible page, with the current effect settings. */
function wholePageArea(id: string, page: number, settings: EffectSettings): EffectArea {
  return {
    id,
    page,
    x: 0,
    y: 0,
    width: 0,
    height: 0,
    ...withSettings(settings),
    showBorder: false,
    fullPage: true,
    text: 'Global Text',
    fontSize: 12,
    clearBackground: true,
  };
}

function withSettings(settings: EffectSettings) {
  return {
    method: settings.effectMethod,
    radius: settings.effectRadius,
    factor: settings.factor,
    balance: settings.balance,
    drawOutline: settings.drawOutline,
    retainColors: settings.retainColors,
    fill: settings.cutoutFill,
  };
}

/**
 * The areas the live preview of page `pageNumber` shows. The store's current effect settings
 * replace each area's own, so a configuration loaded with other values previews as the panel
 * says; saving uses the areas' own fields.
 */
export function previewAreas(pageNumber: number, settings: AreaSettings, pageSizes: readonly (PageSize | undefined)[]): EffectArea[] {
  const pageIndex = pageNumber - 1;
  if (settings.applicationMode === 'whole-page') {
    return [wholePageArea('synthetic-full-page', pageIndex, settings)];
  }
  const areas = settings.applyToAllPages
    ? settings.rectEffectAreas.map((area) => {
        const source = pageSizes[area.page];
        const target = pageSizes[pageIndex];
        const onPage = { ...area, page: pageIndex };
        if (area.page === pageIndex || !source || !target) return onPage;
        return rectEffectService.adjustAreaCoordinates(onPage, source.width, source.height, target.width, target.height);
      })
    : settings.rectEffectAreas.filter((area) => area.page === pageIndex);
  return areas.map((area) => ({ ...area, ...withSettings(settings) }));
}

/** Changes whenever the preview of the page would change, and only then. */
export function previewRefreshKey(pageNumber: number, settings: AreaSettings): string {
  const wholePage = settings.applicationMode === 'whole-page';
  const areas = settings.rectEffectAreas
    .map((area) => [area.id, area.x, area.y, area.width, area.height, area.text, area.fontSize, area.showBorder, area.clearBackground].join(':'))
    .join('|');
  return [
    pageNumber,
    settings.applicationMode,
    wholePage ? 'full' : String(settings.applyToAllPages),
    areas,
    settings.effectMethod,
    settings.effectRadius,
    settings.factor,
    settings.balance,
    settings.drawOutline,
    settings.retainColors,
    settings.cutoutFill,
  ].join('-');
}

/**
 * The areas a save burns in: the drawn areas as they are, or in whole-page mode one area
 * covering every page.
 */
export function areasToProcess(settings: AreaSettings): EffectArea[] {
  if (settings.applicationMode !== 'whole-page') return settings.rectEffectAreas;
  return [{ ...wholePageArea('full-page-process', 0, settings), width: 100, height: 100 }];
}

/** What a newly drawn area takes from the store's current settings, and a new text box's text. */
export function newAreaFields(settings: AreaSettings) {
  return {
    method: settings.effectMethod,
    radius: settings.effectRadius,
    showBorder: settings.showBorder,
    factor: settings.factor,
    balance: settings.balance,
    drawOutline: settings.drawOutline,
    retainColors: settings.retainColors,
    fill: settings.cutoutFill,
    text: 'Enter text',
    fontSize: 24,
    clearBackground: true,
  };
}
