import { describe, expect, it } from 'vitest';
import packageJson from '../../package.json';
import { componentLicenses, usedLicenses } from './licenses';

describe('open source licenses', () => {
  it('cover every package the interface bundles', () => {
    const covered = new Set(componentLicenses.flatMap((component) => component.packages ?? []));
    const uncovered = Object.keys(packageJson.dependencies).filter((name) => !covered.has(name));
    expect(uncovered, 'add these packages to componentLicenses').toEqual([]);
  });

  it('link each licence text once, in order of first use', () => {
    expect(
      usedLicenses([
        { name: 'a', notice: '', licenseName: '', licenses: ['MIT'], url: '' },
        { name: 'b', notice: '', licenseName: '', licenses: ['LGPL-2.1-only', 'MPL-1.1'], url: '' },
        { name: 'c', notice: '', licenseName: '', licenses: ['MPL-1.1', 'MIT'], url: '' },
      ]),
    ).toEqual(['MIT', 'LGPL-2.1-only', 'MPL-1.1']);
  });
});
