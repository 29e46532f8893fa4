import { fileURLToPath } from 'node:url';
import path from 'node:path';

export const uiDir = fileURLToPath(new URL('../..', import.meta.url));
export const repoRoot = path.resolve(uiDir, '..');
