import { StrictMode } from 'react';
import '../assets/index.css';
import { App } from './App';
import { startApp } from './frame/startApp';
import { AppProvider } from './state';
import { markStartup } from './frame/startupMarks';
import { windowStateService } from './window';

markStartup('script-start');

void startApp(
  document.getElementById('root')!,
  () => windowStateService.initialize(),
  <StrictMode>
    <AppProvider>
      <App />
    </AppProvider>
  </StrictMode>,
);
