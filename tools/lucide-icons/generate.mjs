// Writes the vector path data of the line icons the application draws, taken from the published
// Lucide icon set (lucide-static, ISC licence), as a C++ table. Circles and rectangles become path
// strings, so one path parser reads every icon. Run: npm ci && npm run generate
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { dirname, join } from 'node:path';

const require = createRequire(import.meta.url);
const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const packageDir = dirname(require.resolve('lucide-static/package.json'));
const nodes = JSON.parse(readFileSync(join(packageDir, 'icon-nodes.json'), 'utf8'));
const { version } = JSON.parse(readFileSync(join(packageDir, 'package.json'), 'utf8'));
const licence = readFileSync(join(packageDir, 'LICENSE'), 'utf8').split('---')[0].trim();

// Glyph name in the code, then the Lucide icon. The first two are the autoscroll buttons; the
// others stand in for the toolkit's icon font.
const glyphs = [
  ['rabbit', 'rabbit'], ['turtle', 'turtle'],
  ['settings', 'settings'], ['trash', 'trash'], ['users', 'users'], ['rotateCcw', 'rotate-ccw'],
  ['keyboard', 'keyboard'], ['chevronRight', 'chevron-right'], ['arrowLeft', 'arrow-left'],
  ['minus', 'minus'], ['plus', 'plus'], ['copy', 'copy'], ['menu', 'menu'],
  ['libraryBig', 'library-big'], ['listMusic', 'list-music'], ['download', 'download'], ['printer', 'printer'],
  ['sparkles', 'sparkles'], ['copyPlus', 'copy-plus'],
  ['search', 'search'], ['x', 'x'], ['circleAlert', 'circle-exclamation-point'], ['arrowUpDown', 'arrow-up-down'], ['zoomIn', 'zoom-in'],
  ['mic', 'mic'], ['gripVertical', 'grip-vertical'], ['separatorHorizontal', 'separator-horizontal'],
  ['slidersHorizontal', 'sliders-horizontal'], ['listPlus', 'list-plus'], ['listMinus', 'list-minus'],
  ['arrowUp', 'arrow-up'], ['arrowDown', 'arrow-down'],
  ['check', 'check'], ['eye', 'eye'], ['pencil', 'pencil'], ['video', 'video'], ['fileText', 'file-text'],
  ['circleHelp', 'circle-question-mark'], ['fileMusic', 'file-music'],
  ['mailOpen', 'mail-open'],
  ['cloud', 'cloud'], ['cloudOff', 'cloud-off'], ['cloudCheck', 'cloud-check'], ['cloudUpload', 'cloud-upload'],
  ['cloudSync', 'cloud-sync'], ['refreshCw', 'refresh-cw'], ['smartphone', 'smartphone'], ['monitorSmartphone', 'monitor-smartphone'],
  ['user', 'user'], ['userX', 'user-x'], ['userPlus', 'user-plus'], ['userMinus', 'user-minus'], ['star', 'star'],
  ['penLine', 'pen-line'], ['squarePen', 'square-pen'], ['logIn', 'log-in'], ['logOut', 'log-out'], ['save', 'save'],
  ['mail', 'mail'], ['share', 'share-2'], ['ellipsis', 'ellipsis'], ['scanQrCode', 'scan-qr-code'], ['info', 'info'],
  ['circleCheck', 'circle-check'], ['circleArrowUp', 'circle-arrow-up'], ['circlePlus', 'circle-plus'],
  ['play', 'play'], ['pause', 'pause'], ['square', 'square'], ['circlePlay', 'circle-play'], ['circlePause', 'circle-pause'],
  ['audioLines', 'audio-lines'], ['monitorPlay', 'monitor-play'],
];

const num = (v) => Number(v);
const fmt = (v) => String(Math.round(v * 1000) / 1000);

function circlePath(cx, cy, rx, ry) {
  return `M${fmt(cx - rx)} ${fmt(cy)}a${fmt(rx)} ${fmt(ry)} 0 1 0 ${fmt(2 * rx)} 0a${fmt(rx)} ${fmt(ry)} 0 1 0 ${fmt(-2 * rx)} 0z`;
}

function rectPath({ x = 0, y = 0, width, height, rx, ry }) {
  const [X, Y, w, h] = [num(x), num(y), num(width), num(height)];
  let rX = rx !== undefined ? num(rx) : ry !== undefined ? num(ry) : 0;
  let rY = ry !== undefined ? num(ry) : rX;
  rX = Math.min(rX, w / 2);
  rY = Math.min(rY, h / 2);
  if (rX === 0 || rY === 0)
    return `M${fmt(X)} ${fmt(Y)}h${fmt(w)}v${fmt(h)}h${fmt(-w)}z`;
  const arc = (dx, dy) => `a${fmt(rX)} ${fmt(rY)} 0 0 1 ${fmt(dx)} ${fmt(dy)}`;
  return `M${fmt(X + rX)} ${fmt(Y)}h${fmt(w - 2 * rX)}${arc(rX, rY)}v${fmt(h - 2 * rY)}${arc(-rX, rY)}`
    + `h${fmt(-(w - 2 * rX))}${arc(-rX, -rY)}v${fmt(-(h - 2 * rY))}${arc(rX, -rY)}z`;
}

// The path reader takes digits and points up to the next separator or sign as one number, so a
// second point ("1.1.9", which SVG reads as 1.1 and .9) starts a number of its own only after a space.
function separateNumbers(d) {
  return d.replace(/(\d*\.\d+)(?=\.)/g, '$1 ');
}

function toPath([tag, attrs]) {
  switch (tag) {
  case 'path': return attrs.d;
  case 'circle': return circlePath(num(attrs.cx), num(attrs.cy), num(attrs.r), num(attrs.r));
  case 'ellipse': return circlePath(num(attrs.cx), num(attrs.cy), num(attrs.rx), num(attrs.ry));
  case 'rect': return rectPath(attrs);
  case 'line': return `M${attrs.x1} ${attrs.y1}L${attrs.x2} ${attrs.y2}`;
  case 'polyline':
  case 'polygon': {
    const points = attrs.points.trim().split(/[\s,]+/);
    let d = `M${points[0]} ${points[1]}`;
    for (let i = 2; i < points.length; i += 2) d += `L${points[i]} ${points[i + 1]}`;
    return tag === 'polygon' ? d + 'z' : d;
  }
  default: throw new Error(`unsupported element ${tag}`);
  }
}

const rows = glyphs.map(([name, icon]) => {
  if (!nodes[icon]) throw new Error(`no icon ${icon} in lucide-static ${version}`);
  const paths = nodes[icon].map(toPath).map(separateNumbers);
  for (const d of paths) {
    if (/[^MmLlHhVvCcAaZz0-9.,+\-eE\s]/.test(d)) throw new Error(`${icon}: command the parser does not read in ${d}`);
  }
  return `    {LucideGlyph::${name}, {${paths.map((d) => JSON.stringify(d)).join(',\n        ')}}}, // ${icon}`;
}).join('\n');

const banner = licence.split('\n').map((line) => (`// ${line}`).trimEnd()).join('\n');

writeFileSync(join(root, 'src/ui/widgets/lucide_glyph_data.cpp'),
  `// Generated by tools/lucide-icons/generate.mjs from lucide-static ${version}; do not edit.
// The path data is the Lucide icon set's, under its licence:
//
${banner}

#include "ui/widgets/lucide_glyph.h"

const std::vector<LucideGlyphData> &lucideGlyphData()
{
    static const std::vector<LucideGlyphData> data = {
${rows}
    };
    return data;
}
`);
