import { CheckIcon } from '@heroicons/react/24/outline';
import { Link } from 'react-router-dom';
import type { CatalogueEntry } from '../catalogue';

/** The home card shows at most this many feature bullets. */
const MAX_CARD_FEATURES = 4;

export function ToolCard({ tool, icon }: { tool: CatalogueEntry; icon: string }) {
  return (
    <Link
      to={tool.route}
      data-tool-id={tool.id}
      className="group flex flex-col rounded-2xl border border-gray-200 bg-white p-5 shadow-sm transition hover:-translate-y-0.5 hover:border-blue-300 hover:shadow-md"
    >
      <img src={icon} alt="" width={72} height={72} className="h-[72px] w-[72px]" />
      <h3 className="mt-4 text-lg font-semibold text-gray-900 group-hover:text-blue-700">{tool.cardTitle}</h3>
      <p className="mt-1 text-sm text-gray-600">{tool.cardDescription}</p>
      <ul className="mt-4 space-y-1.5">
        {tool.features.slice(0, MAX_CARD_FEATURES).map((feature) => (
          <li key={feature} className="flex items-start gap-2 text-sm text-gray-700">
            <CheckIcon className="mt-0.5 h-4 w-4 shrink-0 text-green-600" aria-hidden="true" />
            {feature}
          </li>
        ))}
      </ul>
    </Link>
  );
}
