import { useEffect, useRef } from 'react';
import { useNavigate } from 'react-router-dom';
import { files, hostEvents, launch } from '../../bridge';
import { loadAskingPassword } from '../files/loadAskingPassword';
import { rememberFolderOf } from '../files/saveFolder';
import { useAppContext } from '../state';
import { useLaunchStore } from './launchStore';
import { openLaunchedFile, type LaunchServices } from './openLaunchedFile';

const services: LaunchServices = {
  openPath: async (path) => {
    const record = await files.openPath(path);
    rememberFolderOf(path);
    return record;
  },
  loadPDF: (file) => loadAskingPassword(file),
  releaseFile: (fileId) => void files.release(fileId).catch(() => undefined),
};

/**
 * Opens the documents named on the command line (`vellora FILE.pdf`, or a file manager's "Open
 * with"), at start and whenever a later start hands more to this window: the document becomes
 * the opened one and the home screen shows, so that picking a tool goes straight to its
 * working screen. Of several documents named at once the first one opens.
 */
export function useLaunchFiles(): void {
  const { dispatch } = useAppContext();
  const navigate = useNavigate();
  // The latest of both, without restarting the host-event subscription on every render.
  const latest = useRef({ dispatch, navigate });
  latest.current = { dispatch, navigate };

  useEffect(() => {
    // Taking is serialised, so two events in a row cannot open two files out of order.
    let queue = Promise.resolve();

    const openWaiting = async () => {
      const [path] = await launch.takeFiles();
      if (!path) return;
      // Home first: the screen left ends its own work on the document before it is replaced.
      latest.current.navigate('/');
      useLaunchStore.setState({ opening: path, error: null });
      const outcome = await openLaunchedFile(path, services);
      useLaunchStore.setState({ opening: null });
      const send = latest.current.dispatch;
      if ('cancelled' in outcome) return;
      if ('error' in outcome) {
        useLaunchStore.setState({ error: { message: outcome.error, details: outcome.details ?? null } });
      } else {
        send({ type: 'RESET_APP' });
        send({ type: 'SET_PDF_FILE', payload: outcome.file });
        send({ type: 'SET_PDF_DOCUMENT', payload: { document: outcome.document, totalPages: outcome.document.pageCount } });
      }
    };
    const takeWaiting = () => {
      queue = queue.then(openWaiting).catch((failure) => console.error('Opening a launched document failed:', failure));
    };

    // Listening first: a document handed over between the two calls is then never missed.
    const unlisten = hostEvents.listen(launch.OPEN_FILES_EVENT, takeWaiting);
    takeWaiting();
    return unlisten;
  }, []);
}
