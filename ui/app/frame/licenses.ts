/** Licence identifiers (SPDX) of the components below, with the page holding each full text. */
export const licenseTextUrls = {
  MIT: 'https://spdx.org/licenses/MIT.html',
  'Apache-2.0': 'https://spdx.org/licenses/Apache-2.0.html',
  'GPL-2.0-or-later': 'https://spdx.org/licenses/GPL-2.0-or-later.html',
  'LGPL-2.1-only': 'https://spdx.org/licenses/LGPL-2.1-only.html',
  'LGPL-2.1-or-later': 'https://spdx.org/licenses/LGPL-2.1-or-later.html',
  'MPL-1.1': 'https://spdx.org/licenses/MPL-1.1.html',
  'BSD-2-Clause': 'https://spdx.org/licenses/BSD-2-Clause.html',
  'libpng-2.0': 'https://spdx.org/licenses/libpng-2.0.html',
} as const;

export type LicenseId = keyof typeof licenseTextUrls;

export interface ComponentLicense {
  name: string;
  notice: string;
  /** How the licence is named to the user, e.g. "MIT License". */
  licenseName: string;
  licenses: LicenseId[];
  url: string;
  /** npm packages of the interface that this entry covers. */
  packages?: string[];
}

/**
 * Open-source components in the program: what the interface bundle contains (ui/package.json;
 * Headless UI's optional helpers are left out of the bundle) and the native libraries the engine
 * and the host link.
 */
export const componentLicenses: readonly ComponentLicense[] = [
  {
    name: 'React',
    notice: 'Copyright (c) Meta Platforms, Inc. and affiliates.',
    licenseName: 'MIT License',
    licenses: ['MIT'],
    url: 'https://react.dev',
    packages: ['react', 'react-dom'],
  },
  {
    name: 'React Router',
    notice: 'Copyright (c) React Training LLC 2015-2019, Remix Software Inc. 2020-2021, Shopify Inc. 2022-2023',
    licenseName: 'MIT License',
    licenses: ['MIT'],
    url: 'https://reactrouter.com',
    packages: ['react-router-dom', 'react-router'],
  },
  {
    name: 'Headless UI',
    notice: 'Copyright (c) 2020 Tailwind Labs',
    licenseName: 'MIT License',
    licenses: ['MIT'],
    url: 'https://headlessui.com',
    packages: ['@headlessui/react'],
  },
  {
    name: 'dnd kit',
    notice: 'Copyright (c) 2021, Claudéric Demers',
    licenseName: 'MIT License',
    licenses: ['MIT'],
    url: 'https://dndkit.com',
    packages: ['@dnd-kit/core', '@dnd-kit/sortable', '@dnd-kit/utilities'],
  },
  {
    name: 'Heroicons',
    notice: 'Copyright (c) Tailwind Labs, Inc.',
    licenseName: 'MIT License',
    licenses: ['MIT'],
    url: 'https://heroicons.com',
    packages: ['@heroicons/react'],
  },
  {
    name: 'Tailwind CSS',
    notice: 'Copyright (c) Tailwind Labs, Inc.',
    licenseName: 'MIT License',
    licenses: ['MIT'],
    url: 'https://tailwindcss.com',
    packages: ['tailwindcss'],
  },
  {
    name: 'QPDF',
    notice: 'Copyright (c) 2005-2024 Jay Berkenbilt and the QPDF contributors',
    licenseName: 'Apache License 2.0',
    licenses: ['Apache-2.0'],
    url: 'https://qpdf.sourceforge.io',
  },
  {
    name: 'Poppler',
    notice: 'Copyright (c) the Poppler developers; based on Xpdf, Copyright (c) 1996-2011 Glyph & Cog, LLC',
    licenseName: 'GNU General Public License 2.0 or later',
    licenses: ['GPL-2.0-or-later'],
    url: 'https://poppler.freedesktop.org',
  },
  {
    name: 'Cairo',
    notice: 'Copyright (c) the cairo graphics library authors',
    licenseName: 'GNU Lesser General Public License 2.1 or Mozilla Public License 1.1',
    licenses: ['LGPL-2.1-only', 'MPL-1.1'],
    url: 'https://cairographics.org',
  },
  {
    name: 'GLib',
    notice: 'Copyright (c) the GLib authors',
    licenseName: 'GNU Lesser General Public License 2.1 or later',
    licenses: ['LGPL-2.1-or-later'],
    url: 'https://docs.gtk.org/glib/',
  },
  {
    name: 'Brotli',
    notice: 'Copyright (c) 2009, 2010, 2013-2016 by the Brotli Authors',
    licenseName: 'MIT License',
    licenses: ['MIT'],
    url: 'https://github.com/google/brotli',
  },
  {
    name: 'JSON for Modern C++ (nlohmann/json)',
    notice: 'Copyright (c) 2013-2022 Niels Lohmann',
    licenseName: 'MIT License',
    licenses: ['MIT'],
    url: 'https://json.nlohmann.me',
  },
  {
    name: 'cpp-httplib',
    notice: 'Copyright (c) 2024 Yuji Hirose',
    licenseName: 'MIT License',
    licenses: ['MIT'],
    url: 'https://github.com/yhirose/cpp-httplib',
  },
  {
    name: 'GTK',
    notice: 'Copyright (c) the GTK Team',
    licenseName: 'GNU Lesser General Public License 2.1 or later',
    licenses: ['LGPL-2.1-or-later'],
    url: 'https://www.gtk.org',
  },
  {
    name: 'WebKitGTK',
    notice: 'Copyright (c) Apple Inc., Igalia S.L. and the WebKit contributors',
    licenseName: 'GNU Lesser General Public License 2.1 and BSD 2-Clause License',
    licenses: ['LGPL-2.1-only', 'BSD-2-Clause'],
    url: 'https://webkitgtk.org',
  },
  {
    name: 'libpng',
    notice: 'Copyright (c) 1995-2024 The PNG Reference Library Authors',
    licenseName: 'PNG Reference Library License version 2',
    licenses: ['libpng-2.0'],
    url: 'http://www.libpng.org/pub/png/libpng.html',
  },
  {
    name: 'libdeflate',
    notice: 'Copyright 2016 Eric Biggers',
    licenseName: 'MIT License',
    licenses: ['MIT'],
    url: 'https://github.com/ebiggers/libdeflate',
  },
];

/** Each licence used above, once, in order of first use. */
export function usedLicenses(components: readonly ComponentLicense[] = componentLicenses): LicenseId[] {
  return [...new Set(components.flatMap((component) => component.licenses))];
}
