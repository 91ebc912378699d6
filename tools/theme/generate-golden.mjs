// Writes the reference colours that tests/ui/theme checks our colour engine against, computed
// by the published Material colour library (@material/material-color-utilities on npm).
//
// The library is installed into a scratch folder outside the repository and never committed:
//
//   mkdir -p /tmp/mcu && npm install --prefix /tmp/mcu @material/material-color-utilities
//   node tools/theme/generate-golden.mjs /tmp/mcu tests/ui/theme/golden/reference-colors.json
//
// Pin a version with "@material/material-color-utilities@<version>" to reproduce a committed
// file; the file records the version it was made with. Regenerate after changing the seed list
// or when moving to a newer library, then run the ui theme tests.

import { register } from 'node:module';
import { readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [, , prefix, output] = process.argv;
if (!prefix || !output) {
  console.error('usage: node generate-golden.mjs <npm prefix holding the library> <output.json>');
  process.exit(2);
}

// Some releases of the library import their own modules without the ".js" suffix, which Node's
// ES module loader refuses; this hook retries such imports with the suffix.
const retryWithSuffix = `
export async function resolve(specifier, context, next) {
  try {
    return await next(specifier, context);
  } catch (error) {
    if (error.code === 'ERR_MODULE_NOT_FOUND' && specifier.startsWith('.') && !specifier.endsWith('.js'))
      return next(specifier + '.js', context);
    throw error;
  }
}`;
register('data:text/javascript,' + encodeURIComponent(retryWithSuffix));

const packageDir = resolve(prefix, 'node_modules/@material/material-color-utilities');
const packageVersion = JSON.parse(readFileSync(join(packageDir, 'package.json'), 'utf8')).version;
const mcu = await import(pathToFileURL(join(packageDir, 'index.js')).href);
const { Hct, TonalPalette, SchemeTonalSpot, MaterialDynamicColors, Contrast, DynamicColor } = mcu;

const hex = (argb) => '0x' + (argb >>> 0).toString(16).toUpperCase().padStart(8, '0');

// Seeds: the fallback seed, the sRGB corners, greys from black to white, Material swatches,
// pastels and colours whose palettes run along the edge of the sRGB gamut.
const seeds = [
  ['fallback blue', 0xFF1565C0],
  ['red', 0xFFFF0000], ['green', 0xFF00FF00], ['blue', 0xFF0000FF],
  ['yellow', 0xFFFFFF00], ['cyan', 0xFF00FFFF], ['magenta', 0xFFFF00FF],
  ['black', 0xFF000000], ['near black', 0xFF010101], ['dark grey', 0xFF101010],
  ['mid grey', 0xFF808080], ['light grey', 0xFFF5F5F5], ['near white', 0xFFFEFEFE],
  ['white', 0xFFFFFFFF], ['blue grey', 0xFF607D8B],
  ['baseline purple', 0xFF6750A4], ['google blue', 0xFF4285F4], ['error red', 0xFFB3261E],
  ['amber', 0xFFFFC107], ['orange', 0xFFFF9800], ['material green', 0xFF4CAF50],
  ['teal', 0xFF009688], ['purple', 0xFF9C27B0], ['pink', 0xFFE91E63], ['brown', 0xFF795548],
  ['pastel pink', 0xFFFFD1DC], ['pastel mint', 0xFFB5EAD7], ['pastel periwinkle', 0xFFC7CEEA],
  ['pastel yellow', 0xFFFFF5BA], ['violet', 0xFF7F00FF], ['spring green', 0xFF00FF7F],
  ['deep blue', 0xFF2000FF], ['electric lime', 0xFFCCFF00], ['cobalt', 0xFF0047AB],
  ['half transparent purple', 0x806750A4],
];

const roles = [
  'primary', 'onPrimary', 'primaryContainer', 'onPrimaryContainer',
  'secondary', 'onSecondary', 'secondaryContainer', 'onSecondaryContainer',
  'tertiary', 'onTertiary', 'tertiaryContainer', 'onTertiaryContainer',
  'error', 'onError', 'errorContainer', 'onErrorContainer',
  'surface', 'onSurface', 'surfaceVariant', 'onSurfaceVariant',
  'surfaceDim', 'surfaceBright', 'surfaceContainerLowest', 'surfaceContainerLow',
  'surfaceContainer', 'surfaceContainerHigh', 'surfaceContainerHighest',
  'outline', 'outlineVariant', 'inverseSurface', 'inverseOnSurface', 'inversePrimary',
  'shadow', 'scrim', 'surfaceTint',
];
const paletteNames = ['primary', 'secondary', 'tertiary', 'neutral', 'neutralVariant', 'error'];
const paletteTones = [0, 2.5, 10, 25, 49.6, 50, 75, 95, 98, 99, 100];
const dynamicColors = new MaterialDynamicColors();

function schemeOf(argb, isDark) {
  const scheme = new SchemeTonalSpot(Hct.fromInt(argb), isDark, 0);
  const out = {};
  for (const role of roles) out[role] = hex(dynamicColors[role]().getArgb(scheme));
  return out;
}

function palettesOf(argb) {
  const scheme = new SchemeTonalSpot(Hct.fromInt(argb), false, 0);
  const out = {};
  for (const name of paletteNames) {
    const palette = scheme[name + 'Palette'];
    out[name] = {
      hue: palette.hue,
      chroma: palette.chroma,
      keyColor: hex(palette.keyColor.toInt()),
      tones: paletteTones.map((tone) => hex(palette.tone(tone))),
    };
  }
  return out;
}

function seedEntry([name, argb]) {
  const hct = Hct.fromInt(argb);
  const ownPalette = TonalPalette.fromInt(argb);
  return {
    name,
    seed: hex(argb),
    hct: { hue: hct.hue, chroma: hct.chroma, tone: hct.tone,
           solved: hex(Hct.from(hct.hue, hct.chroma, hct.tone).toInt()) },
    ownPaletteTones: paletteTones.map((tone) => hex(ownPalette.tone(tone))),
    palettes: palettesOf(argb),
    light: schemeOf(argb, false),
    dark: schemeOf(argb, true),
  };
}

// The solver on a grid of hue, chroma and tone, most of it outside the sRGB gamut.
const solver = [];
for (let hue = 0; hue < 360; hue += 15)
  for (const chroma of [0, 8, 24, 48, 90, 150])
    for (const tone of [0, 0.5, 3, 20, 38.7, 50, 66, 90, 99.5, 100])
      solver.push({ hue, chroma, tone, argb: hex(Hct.from(hue, chroma, tone).toInt()) });

// The contrast rules that place a role's tone against its background.
const contrast = [];
for (const tone of [0, 4, 10, 17.5, 30, 45, 49.4, 50, 55, 59.6, 60, 75, 90, 98, 100])
  for (const ratio of [1, 1.5, 3, 4.5, 7, 11, 21])
    contrast.push({
      tone, ratio,
      lighter: Contrast.lighter(tone, ratio),
      darker: Contrast.darker(tone, ratio),
      foregroundTone: DynamicColor.foregroundTone(tone, ratio),
      ratioOfTones: Contrast.ratioOfTones(tone, 100 - tone),
    });

const golden = {
  about: 'Reference colours for the colour engine tests; made by tools/theme/generate-golden.mjs.',
  package: '@material/material-color-utilities',
  version: packageVersion,
  scheme: 'SchemeTonalSpot, contrast level 0, design spec 2021',
  roles,
  paletteTones,
  seeds: seeds.map(seedEntry),
  solver,
  contrast,
};
// One line for every object or array that holds only plain values keeps the file readable in a diff.
function format(value, indent = '') {
  const isPlain = (v) => v === null || typeof v !== 'object';
  if (isPlain(value)) return JSON.stringify(value);
  const entries = Array.isArray(value) ? value.map((v) => [null, v]) : Object.entries(value);
  const item = ([key, v], inner) => (key === null ? '' : JSON.stringify(key) + ': ') + format(v, inner);
  const [open, close] = Array.isArray(value) ? ['[', ']'] : ['{', '}'];
  if (entries.every(([, v]) => isPlain(v))) return open + entries.map((e) => item(e, '')).join(', ') + close;
  const inner = indent + '  ';
  return open + '\n' + entries.map((e) => inner + item(e, inner)).join(',\n') + '\n' + indent + close;
}
writeFileSync(output, format(golden) + '\n');
console.log(`wrote ${output}: ${seeds.length} seeds, ${solver.length} solver cases, version ${packageVersion}`);
