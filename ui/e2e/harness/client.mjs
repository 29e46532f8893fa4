import { build } from 'vite';
import { uiDir } from './paths.mjs';

let bundle;

/**
 * The bridge client as one classic script exposing `window.velloraBridge`, bundled in memory
 * from its sources, so tests drive the real client inside the real page without the product
 * shipping a test hook.
 */
export function bridgeClientScript() {
  bundle ??= build({
    configFile: false,
    root: uiDir,
    logLevel: 'silent',
    build: {
      write: false,
      minify: false,
      lib: { entry: 'bridge/index.ts', formats: ['iife'], name: 'velloraBridge', fileName: 'bridge' },
    },
  }).then((outputs) => {
    const [output] = Array.isArray(outputs) ? outputs : [outputs];
    // Init scripts run inside a function, so the bundle's top-level `var` must be published.
    return `${output.output[0].code}\nwindow.velloraBridge = velloraBridge;\n`;
  });
  return bundle;
}
