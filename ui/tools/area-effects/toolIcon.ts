import { EyeSlashIcon, PencilSquareIcon, PrinterIcon, Square3Stack3DIcon } from '@heroicons/react/24/outline';

/** The header icon of an area tool, chosen by its title. */
export function toolIconFor(title: string) {
  const name = title.toLowerCase();
  if (name.includes('hide')) return EyeSlashIcon;
  if (name.includes('toner')) return PrinterIcon;
  if (name.includes('text')) return PencilSquareIcon;
  return Square3Stack3DIcon;
}
