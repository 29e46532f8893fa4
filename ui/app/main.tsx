import { StrictMode } from 'react';
import '../assets/index.css';
import { App } from './App';
import { toolIcons } from './catalogue';
import { startApp } from './frame/startApp';
import { AppProvider } from './state';
import { markStartup } from './frame/startupMarks';
import { windowStateService } from './window';

markStartup('script-start');
// The home screen's images load while the window state is restored, not after it.
for (const image of new Set(['/logo-header.png', ...Object.values(toolIcons)])) new Image().src = image;

void startApp(
  document.getElementById('root')!,
  () => windowStateService.initialize(),
  <StrictMode>
    <AppProvider>
      <App />
    </AppProvider>
  </StrictMode>,
);
