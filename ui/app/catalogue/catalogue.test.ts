import { describe, expect, it } from 'vitest';
import {
  toolCatalogue,
  deriveCatalogue,
  getLandingContent,
  getPageMetadata,
  getToolById,
  getToolByRoute,
  routeMetadata,
  toolsWithIcons,
} from './index';
import type { RouteMetadata } from './types';

describe('catalogue derivation', () => {
  const table: Record<string, RouteMetadata> = {
    '/': { title: 'Home', description: 'home text', keywords: 'k' },
    '/bare': { id: 'crop', title: 'Bare title', description: 'Bare description', keywords: 'kb' },
    '/full': {
      id: 'sign',
      title: 'Full title',
      description: 'Full description',
      keywords: 'kf',
      cardTitle: 'Card',
      cardDescription: 'Card text',
      features: ['a', 'b'],
    },
    '/downloads': { title: 'Downloads', description: 'd', keywords: 'k' },
  };

  it('keeps only routes with an id, in table order, with fallbacks for missing card texts', () => {
    expect(deriveCatalogue(table)).toEqual([
      {
        id: 'crop',
        route: '/bare',
        title: 'Bare title',
        description: 'Bare description',
        cardTitle: 'Bare title',
        cardDescription: 'Bare description',
        keywords: 'kb',
        features: [],
      },
      {
        id: 'sign',
        route: '/full',
        title: 'Full title',
        description: 'Full description',
        cardTitle: 'Card',
        cardDescription: 'Card text',
        keywords: 'kf',
        features: ['a', 'b'],
      },
    ]);
  });

  it('leaves tools without an icon out of the picture cards', () => {
    const entries = deriveCatalogue(table);
    expect(toolsWithIcons(entries, { '/full': '/icons/x.png' })).toEqual([{ ...entries[1], icon: '/icons/x.png' }]);
  });
});

describe('the shipped catalogue', () => {
  it('lists the tools in home order with their icons', () => {
    const expected = [
      ['sign', '/sign', '/icons/tools/sign.png'],
      ['merge', '/merge-documents', '/icons/tools/merge.png'],
      ['split', '/split', '/icons/tools/split.png'],
      ['crop', '/crop', '/icons/tools/crop.png'],
      ['hide', '/hide', '/icons/tools/hide.png'],
      ['combine', '/combine', '/icons/tools/combine.png'],
      ['reorder', '/reorder', '/icons/tools/reorder.png'],
      ['compare', '/compare', '/icons/tools/compare.png'],
      ['rotate', '/rotate', '/icons/tools/rotate.png'],
      ['delete', '/delete-pages', '/icons/tools/delete.png'],
      ['save-toner', '/save-toner', '/icons/tools/save-toner.png'],
      ['add-text', '/add-text', '/icons/tools/sign.png'],
      ['deskew', '/straighten', '/icons/tools/deskew.png'],
      ['add-page-numbers', '/add-page-numbers', '/icons/tools/add-page-numbers.png'],
      ['ocr', '/make-searchable', '/icons/tools/ocr.png'],
    ];
    expect(toolsWithIcons().map((tool) => [tool.id, tool.route, tool.icon])).toEqual(expected);
  });

  it('gives every tool complete landing content', () => {
    for (const tool of toolCatalogue) {
      const meta = routeMetadata[tool.route];
      expect(meta.howTo?.map((step) => step.step), tool.id).toEqual([1, 2, 3]);
      expect(meta.benefits?.items, tool.id).toHaveLength(4);
      expect(meta.useCases, tool.id).toHaveLength(6);
      expect(meta.landingTitle && meta.landingDescription && meta.workflow, tool.id).toBeTruthy();
      expect(tool.features.length, tool.id).toBeGreaterThanOrEqual(4);
    }
  });

  it.each([
    ['by id', () => getToolById('deskew')?.route, '/straighten'],
    ['by id, page numbers', () => getToolById('add-page-numbers')?.cardTitle, 'Add Page Numbers'],
    ['by route', () => getToolByRoute('/delete-pages')?.id, 'delete'],
    ['by route, add text', () => getToolByRoute('/add-text')?.cardTitle, 'Add Text'],
    ['home has no tool', () => getToolByRoute('/'), undefined],
    ['downloads has no tool', () => getToolByRoute('/downloads'), undefined],
    ['unknown id', () => getToolById('page-numbers'), undefined],
  ])('looks tools up %s', (_name, lookup, expected) => {
    expect(lookup()).toBe(expected);
  });
});

describe('landing lookup', () => {
  it.each([
    ['add-page-numbers', 'How to Add Page Numbers to PDF'],
    ['deskew', 'How to Straighten PDF Pages'],
    ['merge', 'How to Merge PDF Documents'],
    ['/crop', 'How to Crop PDF Borders'],
    ['hide', 'How to Hide Sensitive Info'],
  ])('finds the entry of %s', (toolId, landingTitle) => {
    expect(getLandingContent(toolId)?.landingTitle).toBe(landingTitle);
  });

  it.each(['page-numbers', 'nothing'])('finds nothing for %j', (toolId) => {
    expect(getLandingContent(toolId)).toBeUndefined();
  });

  it('takes the first entry matching by id or by route', () => {
    const table: Record<string, RouteMetadata> = {
      '/crop': { title: 'route match', description: '', keywords: '' },
      '/trim': { id: 'crop', title: 'id match', description: '', keywords: '' },
    };
    expect(getLandingContent('crop', table)?.title).toBe('route match');
    expect(getLandingContent('crop', { '/trim': table['/trim'], '/crop': table['/crop'] })?.title).toBe('id match');
  });
});

describe('page metadata', () => {
  it.each([
    ['/', 'Vellora - Edit PDFs Without Uploading | Private & GDPR Compliant'],
    ['/downloads', 'Download Desktop App - Offline PDF Tools | Vellora'],
    ['/straighten', 'Straighten PDF Pages - Deskew Scanned Documents | Vellora'],
    ['/add-page-numbers', 'Add Page Numbers to PDF - Insert Pagination Securely | Vellora'],
    ['/no-such-page', 'Vellora - Edit PDFs Without Uploading | Private & GDPR Compliant'],
    ['/crop/extra', 'Vellora - Edit PDFs Without Uploading | Private & GDPR Compliant'],
  ])('titles %s', (path, title) => {
    expect(getPageMetadata(path).title).toBe(title);
  });
});
