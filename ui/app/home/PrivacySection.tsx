import { BuildingOffice2Icon, CloudArrowUpIcon, LockClosedIcon } from '@heroicons/react/24/outline';
import { say } from '../words';

const tiles = [
  {
    icon: LockClosedIcon,
    title: 'Truly Private',
    text: 'All processing happens locally on your computer. Your sensitive PDFs are never transmitted over the internet.',
  },
  {
    icon: BuildingOffice2Icon,
    title: 'Enterprise Safe',
    text: 'Safe for NDAs, legal contracts, and medical records. GDPR compliant by design since we never access your data.',
  },
  {
    icon: CloudArrowUpIcon,
    title: 'Zero Uploads',
    text: 'Files are processed in memory and it is cleared when you close the tab. No traces left on any server.',
  },
];

export function PrivacySection() {
  return (
    <section id="privacy-explainer" className="scroll-mt-20 rounded-3xl bg-white px-6 py-12 shadow-sm sm:px-10">
      <h2 className="text-center text-3xl font-bold text-gray-900">Your files never leave your device</h2>
      <p className="mx-auto mt-3 max-w-2xl text-center text-gray-600">
        {say('Unlike other PDF tools that upload your documents to a server for processing, Vellora runs entirely in your browser.')}
      </p>
      <div className="mt-10 grid gap-6 md:grid-cols-3">
        {tiles.map(({ icon: Icon, title, text }) => (
          <div key={title} className="rounded-2xl border border-gray-100 bg-gray-50 p-6">
            <Icon className="h-8 w-8 text-blue-600" aria-hidden="true" />
            <h3 className="mt-4 text-lg font-semibold text-gray-900">{title}</h3>
            <p className="mt-2 text-sm text-gray-600">{say(text)}</p>
          </div>
        ))}
      </div>
    </section>
  );
}
