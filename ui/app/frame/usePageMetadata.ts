import { useEffect } from 'react';
import { useLocation } from 'react-router-dom';
import { getPageMetadata } from '../catalogue';

function setMetaContent(name: string, content: string): void {
  let tag = document.head.querySelector<HTMLMetaElement>(`meta[name="${name}"]`);
  if (!tag) {
    tag = document.createElement('meta');
    tag.name = name;
    document.head.appendChild(tag);
  }
  tag.content = content;
}

/** Keeps the document title and the search-engine tags in step with the current route. */
export function usePageMetadata(): void {
  const { pathname } = useLocation();
  useEffect(() => {
    const meta = getPageMetadata(pathname);
    document.title = meta.title;
    setMetaContent('description', meta.description);
    setMetaContent('keywords', meta.keywords);
  }, [pathname]);
}
