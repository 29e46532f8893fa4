import { Outlet, useLocation } from 'react-router-dom';
import { SaveConfirmation } from '../files/SaveConfirmation';
import { Footer } from './Footer';
import { Header } from './Header';
import { useLayoutMode } from './LayoutModeContext';
import { frameLayout } from './layoutMode';

/** Header, the matched screen and footer, arranged by the layout mode. */
export function Frame() {
  const { pathname } = useLocation();
  const layout = frameLayout(useLayoutMode(), pathname);

  return (
    <div className={`flex flex-col bg-gray-50 ${layout.fullHeight ? 'h-screen overflow-hidden' : 'min-h-screen'}`}>
      {layout.showHeader && <Header />}
      <main className={`flex flex-1 flex-col ${layout.fullHeight ? 'min-h-0 overflow-auto' : ''}`}>
        <Outlet />
      </main>
      {layout.showFooter && <Footer />}
      <SaveConfirmation />
    </div>
  );
}
