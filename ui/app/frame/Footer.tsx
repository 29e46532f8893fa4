import { useState, type ReactNode } from 'react';
import { version } from '../../package.json';
import { InfoDialog } from './InfoDialog';
import { LicensesDialog } from './LicensesDialog';
import { privacyDialog, supportDialogs, type FooterDialog } from './footerDialogs';

type OpenDialog = FooterDialog | 'licenses' | null;

function FooterColumn({ heading, children }: { heading: string; children: ReactNode }) {
  return (
    <div>
      <h3 className="text-sm font-semibold uppercase tracking-wide text-gray-900">{heading}</h3>
      <ul className="mt-3 space-y-2">{children}</ul>
    </div>
  );
}

export function Footer() {
  const [open, setOpen] = useState<OpenDialog>(null);
  const close = () => setOpen(null);
  const dialogButton = (label: string, dialog: OpenDialog) => (
    <li key={label}>
      <button type="button" onClick={() => setOpen(dialog)} className="text-sm text-gray-600 hover:text-blue-600">
        {label}
      </button>
    </li>
  );

  return (
    <footer className="border-t border-gray-200 bg-white">
      <div className="mx-auto grid max-w-7xl gap-8 px-6 py-10 sm:grid-cols-3">
        <div>
          <p className="text-lg font-semibold text-gray-900">Vellora</p>
          <p className="mt-2 text-sm text-gray-600">
            PDF tools that run on your own computer. Sign, merge, split, crop and redact without uploading a single
            page.
          </p>
        </div>
        <FooterColumn heading="Support">
          {supportDialogs.map((dialog) => dialogButton(dialog.linkLabel, dialog))}
        </FooterColumn>
        <FooterColumn heading="Legal">
          {dialogButton(privacyDialog.linkLabel, privacyDialog)}
          {dialogButton('Licenses', 'licenses')}
        </FooterColumn>
      </div>
      <div className="border-t border-gray-100">
        <div className="mx-auto flex max-w-7xl flex-col gap-1 px-6 py-4 text-xs text-gray-500 sm:flex-row sm:justify-between">
          <span>v{version}</span>
          <span>Your files never leave your device • GDPR compliant by design</span>
        </div>
      </div>

      {open !== null && open !== 'licenses' && (
        <InfoDialog isOpen onClose={close} title={open.title}>
          {open.body}
        </InfoDialog>
      )}
      <LicensesDialog isOpen={open === 'licenses'} onClose={close} />
    </footer>
  );
}
