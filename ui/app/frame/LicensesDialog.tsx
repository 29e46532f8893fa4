import { ExternalLink } from './ExternalLink';
import { InfoDialog } from './InfoDialog';
import { componentLicenses, licenseTextUrls, usedLicenses } from './licenses';

export function LicensesDialog({ isOpen, onClose }: { isOpen: boolean; onClose: () => void }) {
  return (
    <InfoDialog isOpen={isOpen} onClose={onClose} title="Open Source Licenses">
      <p>This software includes the following open source components:</p>
      <ul className="space-y-3">
        {componentLicenses.map((component) => (
          <li key={component.name} className="rounded-lg border border-gray-200 p-3">
            <p className="font-semibold text-gray-900">{component.name}</p>
            <p className="text-xs text-gray-600">{component.notice}</p>
            <p className="text-xs text-gray-600">Licensed under {component.licenseName}</p>
            <p className="text-xs">
              <ExternalLink href={component.url}>{component.url}</ExternalLink>
            </p>
          </li>
        ))}
      </ul>
      <p>Full license texts available at:</p>
      <ul className="flex flex-wrap gap-x-4 gap-y-1">
        {usedLicenses().map((license) => (
          <li key={license}>
            <ExternalLink href={licenseTextUrls[license]}>{license}</ExternalLink>
          </li>
        ))}
      </ul>
    </InfoDialog>
  );
}
