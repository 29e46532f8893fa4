import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../assets/index.css';

function EntryPage() {
  return (
    <main className="flex min-h-screen items-center justify-center bg-gray-50">
      <h1 className="text-2xl font-semibold text-gray-800">Vellora</h1>
    </main>
  );
}

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <EntryPage />
  </StrictMode>,
);
