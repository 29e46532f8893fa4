import { CommandLineIcon, ComputerDesktopIcon, GlobeAltIcon } from '@heroicons/react/24/outline';
import type { ComponentType, ReactNode, SVGProps } from 'react';

function Code({ children }: { children: ReactNode }) {
  return <code className="rounded bg-gray-100 px-1.5 py-0.5 font-mono text-sm text-gray-900">{children}</code>;
}

function Section({
  icon: Icon,
  title,
  children,
}: {
  icon: ComponentType<SVGProps<SVGSVGElement>>;
  title: string;
  children: ReactNode;
}) {
  return (
    <section className="rounded-2xl border border-gray-200 bg-white p-6">
      <div className="flex items-center gap-3">
        <Icon className="h-6 w-6 text-blue-600" aria-hidden="true" />
        <h2 className="text-lg font-semibold text-gray-900">{title}</h2>
      </div>
      <div className="mt-3 space-y-2 text-gray-700">{children}</div>
    </section>
  );
}

/** The desktop program is what is running here, so this page explains how to start it. */
export function DownloadsPage() {
  return (
    <div className="mx-auto w-full max-w-3xl px-6 py-12">
      <h1 className="text-3xl font-bold text-gray-900">Vellora Desktop</h1>
      <p className="mt-3 text-lg text-gray-600">
        You are already using the desktop application. Every tool runs on this computer, works without an internet
        connection and never uploads your documents. There is no separate installer to download.
      </p>

      <div className="mt-8 space-y-6">
        <Section icon={ComputerDesktopIcon} title="Start the program">
          <p>
            From the folder of the source code, run <Code>scripts/run</Code>. On the first start it installs what is
            missing and builds the program, then opens the Vellora window.
          </p>
          <p>
            Running it needs a Debian 12 machine and administrator rights for the package installation. Vellora runs
            as a single instance: starting it again while it is open does not open a second window.
          </p>
        </Section>

        <Section icon={GlobeAltIcon} title="Use it on a machine without a display">
          <p>
            Without a display, <Code>scripts/run</Code> starts Vellora's local web door instead and prints an address such as{' '}
            <Code>http://127.0.0.1:PORT/#token=...</Code>. Open that address in a browser on the same machine. The
            program answers only to that machine and only to that address with its token.
          </p>
        </Section>

        <Section icon={CommandLineIcon} title="Command line">
          <p>
            After a build, <Code>build/bin/vellora-cli</Code> gives scripted access to the same engine: for example{' '}
            <Code>vellora-cli info FILE</Code> prints page count and sizes. Every command explains itself with{' '}
            <Code>--help</Code>.
          </p>
        </Section>
      </div>
    </div>
  );
}
