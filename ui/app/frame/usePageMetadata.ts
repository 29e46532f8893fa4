import { useEffect } from 'react';
import { useLocation } from 'react-router-dom';
import { getPageMetadata } from '../catalogue';
import { useAppContext } from '../state/AppContext';
import { documentTitle } from '../words';

function setMetaContent(name: string, content: string): void {
  let tag = document.head.querySelector<HTMLMetaElement>(`meta[name="${name}"]`);
  if (!tag) {
    tag = document.createElement('meta');
    tag.name = name;
    document.head.appendChild(tag);
  }
  tag.content = content;
}

/**
 * Keeps the search-engine tags in step with the current route, and the document title with the
 * route and the open file ("report.pdf - Vellora"); the desktop window takes its title from it.
 */
export function usePageMetadata(): void {
  const { pathname } = useLocation();
  const { state } = useAppContext();
  const openFileName = state.pdfFile && state.pdfDocument ? state.pdfFile.name : null;
  useEffect(() => {
    const meta = getPageMetadata(pathname);
    setMetaContent('description', meta.description);
    setMetaContent('keywords', meta.keywords);
  }, [pathname]);
  useEffect(() => {
    document.title = documentTitle(getPageMetadata(pathname).title, openFileName);
  }, [pathname, openFileName]);
}
