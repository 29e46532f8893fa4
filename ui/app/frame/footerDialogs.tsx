import type { ReactNode } from 'react';

const CONTACT_EMAIL = 'support@vellora.app';

function MailLink({ subject }: { subject: string }) {
  return (
    <a
      href={`mailto:${CONTACT_EMAIL}?subject=${encodeURIComponent(subject)}`}
      className="font-medium text-blue-600 underline hover:text-blue-800"
    >
      {CONTACT_EMAIL}
    </a>
  );
}

export interface FooterDialog {
  linkLabel: string;
  title: string;
  body: ReactNode;
}

export const supportDialogs: readonly FooterDialog[] = [
  {
    linkLabel: 'Contact Us',
    title: 'Contact Us',
    body: (
      <>
        <p>We would like to hear from you. Questions, remarks and praise are all welcome.</p>
        <p>
          Write to us at <MailLink subject="Vellora" /> and we will get back to you.
        </p>
      </>
    ),
  },
  {
    linkLabel: 'Suggest Feature',
    title: 'Suggest a Feature',
    body: (
      <>
        <p>Missing a tool, or an option in one? Tell us what would make your work easier.</p>
        <p>
          Send your idea to <MailLink subject="Feature suggestion" />. A short description of what you want to do
          with your documents helps us most.
        </p>
      </>
    ),
  },
  {
    linkLabel: 'Get Support',
    title: 'Get Support',
    body: (
      <>
        <p>Something not working as expected? We will help you sort it out.</p>
        <p>
          Write to <MailLink subject="Support request" /> and tell us which tool you used, what you did and what
          happened. Please do not attach confidential documents.
        </p>
      </>
    ),
  },
];

export const privacyDialog: FooterDialog = {
  linkLabel: 'Privacy Policy',
  title: 'Privacy Policy',
  body: (
    <>
      <p>
        Vellora processes your documents only on your own computer. Files you open are read from your disk, edited
        in memory and written back only where you choose to save them. Nothing is uploaded, and we never receive your
        documents or their contents.
      </p>
      <p>
        The program stores two things on your computer: the size and position of its window, and the signature you
        draw in the Sign tool, so that you can reuse it. You can remove the signature in the Sign tool at any time.
      </p>
      <p>
        Vellora collects no usage statistics, sets no tracking cookies and contains no advertising. Links to other
        websites open in your browser, where the privacy policies of those sites apply.
      </p>
      <p>
        If you write to us by e-mail, we use your address and message only to answer you. Questions about privacy:{' '}
        <MailLink subject="Privacy" />.
      </p>
    </>
  ),
};
