export interface FaqItem {
  question: string;
  answer: string;
}

export const faqItems: readonly FaqItem[] = [
  {
    question: 'Are my files uploaded anywhere?',
    answer:
      'No. Vellora reads your files from your disk, edits them on your computer and writes the result where you choose. Nothing is sent over the internet.',
  },
  {
    question: 'Does Vellora work without an internet connection?',
    answer: 'Yes. Every tool runs on your own computer, so you can work offline, on a train or behind a strict firewall.',
  },
  {
    question: 'Is my original file changed?',
    answer: 'Never. Vellora always saves a new file; the file you opened stays exactly as it was.',
  },
  {
    question: 'How large can a PDF be?',
    answer: 'Files up to 50 MB can be opened. Larger documents can be split into parts with another tool first.',
  },
  {
    question: 'Can hidden content be recovered from a redacted file?',
    answer:
      'Not when you choose "Secure Flattening" on download: every page is turned into an image, so covered text and images are gone for good.',
  },
  {
    question: 'Can I use several tools on one document?',
    answer:
      'Yes. "Apply & Proceed" hands the result of one tool to the next, for example crop, then add page numbers, then sign, and you download once at the end.',
  },
  {
    question: 'Can I process many files the same way?',
    answer: 'Crop, Sign and Add Text can apply the same settings to a batch of files and collect the results in a ZIP archive.',
  },
  {
    question: 'Are password-protected PDFs supported?',
    answer: 'Yes. Vellora asks for the password when you open the file and decrypts it on your computer only; what you save from it is not protected by a password.',
  },
  {
    question: 'Is Vellora suitable for confidential or regulated documents?',
    answer:
      'Yes. Because your documents never leave your computer, there is no server copy to protect, which makes it a good fit for contracts, medical records and personal data under the GDPR.',
  },
  {
    question: 'Do I need an account?',
    answer: 'No. There is nothing to sign up for and nothing to log in to: open the program and start working.',
  },
];
