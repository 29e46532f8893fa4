/** Tool identifiers as the catalogue names them. */
export type ToolId =
  | 'sign'
  | 'merge'
  | 'split'
  | 'crop'
  | 'hide'
  | 'combine'
  | 'reorder'
  | 'compare'
  | 'delete'
  | 'save-toner'
  | 'add-text'
  | 'deskew'
  | 'add-page-numbers'
  | 'rotate'
  | 'ocr';

export interface HowToStep {
  step: number;
  title: string;
  description: string;
}

export interface WorkflowNote {
  title: string;
  description: string;
}

export interface BenefitItem {
  title: string;
  description: string;
  /** Symbolic line-icon name; the landing page maps it to a drawn icon. */
  icon: string;
}

export interface Benefits {
  title: string;
  items: BenefitItem[];
}

/** Everything known about one route: page metadata, card texts and landing content. */
export interface RouteMetadata {
  /** Absent for routes that are not tools ("/" and "/downloads"). */
  id?: ToolId;
  title: string;
  description: string;
  keywords: string;
  cardTitle?: string;
  cardDescription?: string;
  features?: string[];
  landingTitle?: string;
  landingDescription?: string;
  howTo?: HowToStep[];
  workflow?: WorkflowNote;
  benefits?: Benefits;
  useCases?: string[];
}

/** A tool as the home grid, the header and the tool selection dialog show it. */
export interface CatalogueEntry {
  id: ToolId;
  route: string;
  title: string;
  description: string;
  cardTitle: string;
  cardDescription: string;
  keywords: string;
  features: string[];
}
