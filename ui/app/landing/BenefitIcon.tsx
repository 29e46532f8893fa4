import {
  AdjustmentsHorizontalIcon,
  ArrowPathIcon,
  ArrowsUpDownIcon,
  BoltIcon,
  CloudArrowUpIcon,
  DocumentCheckIcon,
  DocumentDuplicateIcon,
  DocumentMagnifyingGlassIcon,
  EyeSlashIcon,
  HashtagIcon,
  PencilSquareIcon,
  PhotoIcon,
  PrinterIcon,
  QueueListIcon,
  ScissorsIcon,
  ShieldCheckIcon,
  Square2StackIcon,
  TrashIcon,
} from '@heroicons/react/24/outline';
import type { ComponentType, SVGProps } from 'react';

type Icon = ComponentType<SVGProps<SVGSVGElement>>;

const ICONS_BY_NAME: Record<string, Icon> = {
  'shield-check': ShieldCheckIcon,
  bolt: BoltIcon,
  'document-duplicate': DocumentDuplicateIcon,
  scissors: ScissorsIcon,
  'eye-slash': EyeSlashIcon,
  printer: PrinterIcon,
  'arrows-up-down': ArrowsUpDownIcon,
  trash: TrashIcon,
  photo: PhotoIcon,
  hashtag: HashtagIcon,
  'pencil-square': PencilSquareIcon,
  'document-check': DocumentCheckIcon,
  'cloud-arrow-up': CloudArrowUpIcon,
  'queue-list': QueueListIcon,
  adjustments: AdjustmentsHorizontalIcon,
  'square-2-stack': Square2StackIcon,
  'arrow-path': ArrowPathIcon,
  'document-magnifying-glass': DocumentMagnifyingGlassIcon,
};

/** Line icon of a landing-page benefit; names outside the set draw the shield. */
export function BenefitIcon({ name, className }: { name: string; className?: string }) {
  const IconComponent = ICONS_BY_NAME[name] ?? ShieldCheckIcon;
  return <IconComponent className={className} aria-hidden="true" data-icon={ICONS_BY_NAME[name] ? name : 'shield-check'} />;
}
