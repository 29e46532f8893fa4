import { ArrowRightIcon, CheckBadgeIcon, ComputerDesktopIcon, FingerPrintIcon, ShieldCheckIcon } from '@heroicons/react/24/outline';
import { Link } from 'react-router-dom';
import { toolsWithIcons } from '../catalogue';
import { offersDesktopApp } from '../words';
import { LaunchedFilePanel } from '../launch';
import { FaqSection } from './FaqSection';
import { PrivacySection } from './PrivacySection';
import { ToolCard } from './ToolCard';

const compliancePoints = [
  { icon: ShieldCheckIcon, text: 'GDPR Compliant by Design' },
  { icon: CheckBadgeIcon, text: 'Enterprise-Safe' },
  { icon: FingerPrintIcon, text: 'Zero-Trust Security' },
];

export function HomePage() {
  return (
    <div className="mx-auto w-full max-w-7xl space-y-16 px-4 py-10 sm:px-6">
      <div className="text-center">
        <h1 className="text-4xl font-bold tracking-tight text-gray-900">Edit PDFs without uploading them</h1>
        <p className="mx-auto mt-3 max-w-2xl text-lg text-gray-600">
          Fifteen tools for signing, organising, turning, cropping, redacting and searching PDF documents, all running on your computer.
        </p>
      </div>

      <LaunchedFilePanel />

      <div className="grid grid-cols-1 gap-5 md:grid-cols-2 lg:grid-cols-4" data-testid="tool-grid">
        {toolsWithIcons().map((tool) => (
          <ToolCard key={tool.id} tool={tool} icon={tool.icon} />
        ))}
      </div>

      <PrivacySection />

      {offersDesktopApp() && (
        <Link
          to="/downloads"
          className="flex flex-col items-center justify-between gap-4 rounded-3xl bg-gradient-to-r from-blue-600 to-indigo-600 px-8 py-8 text-white shadow-md hover:from-blue-700 hover:to-indigo-700 sm:flex-row"
        >
          <div className="flex items-center gap-4">
            <ComputerDesktopIcon className="h-10 w-10 shrink-0" aria-hidden="true" />
            <div>
              <p className="text-xl font-semibold">Download Desktop Application</p>
              <p className="text-sm text-blue-100">Work offline with every tool on your own computer.</p>
            </div>
          </div>
          <ArrowRightIcon className="h-6 w-6" aria-hidden="true" />
        </Link>
      )}

      <FaqSection />

      <ul className="flex flex-col items-center justify-center gap-6 border-t border-gray-200 pt-10 sm:flex-row sm:gap-12">
        {compliancePoints.map(({ icon: Icon, text }) => (
          <li key={text} className="flex items-center gap-2 font-medium text-gray-700">
            <Icon className="h-6 w-6 text-green-600" aria-hidden="true" />
            {text}
          </li>
        ))}
      </ul>
    </div>
  );
}
