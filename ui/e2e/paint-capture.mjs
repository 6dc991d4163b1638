// The capture command of the painted test project: every requested screen state comes out as a
// small phone-shaped PNG of one colour, a new colour on every run (the run count lives in the
// folder given as the first argument). A number in "copies" there asks for that many captures
// of each state in one run, each in its own colour, and "size" ("1200x2600") another size.
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { crc32, deflateSync } from 'node:zlib';

const stateDir = process.argv[2];
const sizeFile = join(stateDir, 'size');
const [WIDTH, HEIGHT] = existsSync(sizeFile)
  ? readFileSync(sizeFile, 'utf8').split('x').map(Number)
  : [120, 260];

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const sum = Buffer.alloc(4);
  sum.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, sum]);
}

function paint([red, green, blue]) {
  const row = Buffer.alloc(1 + WIDTH * 3);
  for (let x = 0; x < WIDTH; x += 1) row.set([red, green, blue], 1 + x * 3);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(WIDTH, 0);
  header.writeUInt32BE(HEIGHT, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(Buffer.concat(Array.from({ length: HEIGHT }, () => row)))),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// Hues a golden angle apart, so that neighbouring runs never look alike.
function colour(n) {
  const hue = (n * 137.508) % 360;
  const f = (k) => {
    const h = (k + hue / 30) % 12;
    return Math.round(255 * (0.55 - 0.35 * Math.max(-1, Math.min(h - 3, 9 - h, 1))));
  };
  return [f(0), f(8), f(4)];
}

const out = process.env.ORVEL_CAPTURE_OUTPUT;
const wanted = new Set(JSON.parse(process.env.ORVEL_CAPTURE_SCREENS));
const config = JSON.parse(
  readFileSync(join(process.env.ORVEL_PROJECT_ROOT, '.quendry', 'project.json'), 'utf8'),
);
const runsFile = join(stateDir, 'runs');
const run = existsSync(runsFile) ? Number(readFileSync(runsFile, 'utf8')) + 1 : 1;
writeFileSync(runsFile, String(run));
const copiesFile = join(stateDir, 'copies');
const copies = existsSync(copiesFile) ? Number(readFileSync(copiesFile, 'utf8')) : 1;

const captures = [];
for (let copy = 0; copy < copies; copy += 1) {
  const file = `run-${run}-${copy}.png`;
  writeFileSync(join(out, file), paint(colour(run * 1000 + copy)));
  for (const screen of config.screens.filter((candidate) => wanted.has(candidate.id))) {
    for (const state of screen.states ?? [{ id: 'default' }])
      captures.push({
        screenId: screen.id,
        stateId: state.id,
        file,
        platform: 'web',
        deviceName: 'Phone',
      });
  }
}
writeFileSync(join(out, 'manifest.json'), JSON.stringify({ captures }));
console.log(`run ${run}: ${captures.length} captures`);
