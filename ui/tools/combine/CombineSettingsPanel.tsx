import { useState } from 'react';
import { ShowProcessingConfigButton } from '../../app/processing-config';
import { useCombineSettingsStore, type LayoutMode, type SpacingMode } from './combineSettingsStore';
import { Checkbox, CollapsibleSection, RadioGroup, type ChoiceOption } from './panelControls';
import { SidesFields } from './SidesFields';

const LAYOUT_OPTIONS: readonly ChoiceOption<LayoutMode>[] = [
  { value: '2up', label: '2-up', description: 'Two pages with rotation' },
  { value: '4up', label: '4-up', description: 'Four pages in 2x2 grid' },
];

const SPACING_OPTIONS: readonly ChoiceOption<SpacingMode>[] = [
  { value: 'evenly', label: 'Evenly Distribute', description: 'Equal spacing throughout' },
  { value: 'minimize', label: 'Minimize Spacing', description: 'Pages close together, space at edges' },
  { value: 'maximize', label: 'Maximize Spacing', description: 'Pages at edges, maximum gaps between' },
];

const NO_SIDES = { left: 0, right: 0, top: 0, bottom: 0 };

type Section = 'offsets' | 'cropping' | 'decorations';

export interface CombineSettingsPanelProps {
  showGuides: boolean;
  onShowGuidesChange: (show: boolean) => void;
  onShowConfig: () => void;
}

/** The right panel of the combine screen, top to bottom as the sheets are built. */
export function CombineSettingsPanel({ showGuides, onShowGuidesChange, onShowConfig }: CombineSettingsPanelProps) {
  const settings = useCombineSettingsStore();
  const [openSections, setOpenSections] = useState<ReadonlySet<Section>>(new Set());
  const toggle = (section: Section) =>
    setOpenSections((open) => {
      const next = new Set(open);
      if (!next.delete(section)) next.add(section);
      return next;
    });

  return (
    <div className="space-y-5 p-4">
      <RadioGroup
        title="Layout Mode"
        name="combine-layout"
        options={LAYOUT_OPTIONS}
        value={settings.layoutMode}
        onChange={settings.setLayoutMode}
      />
      <RadioGroup
        title="Spacing Distribution"
        name="combine-spacing"
        options={SPACING_OPTIONS}
        value={settings.spacingMode}
        onChange={settings.setSpacingMode}
      />
      <CollapsibleSection
        title="Offsets"
        isOpen={openSections.has('offsets')}
        onToggle={() => toggle('offsets')}
        onReset={() => {
          settings.setPagePadding({ ...NO_SIDES });
          settings.setBorderSize({ ...NO_SIDES });
        }}
      >
        <SidesFields
          title="Page Padding"
          maximum={1000}
          note="Add spacing around pages"
          value={settings.pagePadding}
          onChange={settings.setPagePadding}
          />
        <SidesFields title="Border Size" maximum={500} value={settings.borderSize} onChange={settings.setBorderSize} />
      </CollapsibleSection>
      <CollapsibleSection
        title="Cropping"
        isOpen={openSections.has('cropping')}
        onToggle={() => toggle('cropping')}
        onReset={() => settings.setPageCrop({ ...NO_SIDES })}
      >
        <SidesFields
          title="Page Crop"
          maximum={1000}
          note="Crop original page orientation"
          value={settings.pageCrop}
          onChange={settings.setPageCrop}
          />
      </CollapsibleSection>
      <CollapsibleSection title="Decorations" isOpen={openSections.has('decorations')} onToggle={() => toggle('decorations')}>
        <Checkbox
          label="Draw page outline"
          description="Thin grey line around each page"
          checked={settings.decorations.drawPageOutline}
          onChange={(drawPageOutline) => settings.setDecorations({ ...settings.decorations, drawPageOutline })}
          />
        <Checkbox
          label="Draw separators"
          description="Dashed lines between pages"
          checked={settings.decorations.drawSeparators}
          onChange={(drawSeparators) => settings.setDecorations({ ...settings.decorations, drawSeparators })}
          />
      </CollapsibleSection>
      <Checkbox label="Show Layout Guides" checked={showGuides} onChange={onShowGuidesChange} />
      <ShowProcessingConfigButton onClick={onShowConfig} />
    </div>
  );
}
