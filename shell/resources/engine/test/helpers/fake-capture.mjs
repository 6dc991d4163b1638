// A capture command for the tests. Modes (first argument):
//   ok [rrggbb [width height]]   one PNG per screen and state, filled with the colour
//   fail          prints and exits with status 3
//   hang          starts a grandchild and waits; its pid goes to $ORVEL_PROJECT_ROOT/grandchild.pid
//   outside       lists an image that lies outside the output folder
//   not-png       lists a file that is not a PNG
//   no-manifest   writes images but no manifest
//   stepwise      writes the first image, then the others once $ORVEL_PROJECT_ROOT/continue exists
import fs from 'node:fs';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { PNG } from 'pngjs';

const [mode, colour = '3366cc', width = '120', height = '240'] = process.argv.slice(2);
const out = process.env.ORVEL_CAPTURE_OUTPUT;
const root = process.env.ORVEL_PROJECT_ROOT;
const wanted = JSON.parse(process.env.ORVEL_CAPTURE_SCREENS);
const config = JSON.parse(fs.readFileSync(path.join(root, '.quendry', 'project.json'), 'utf8'));

function png(file, hex) {
  const image = new PNG({ width: Number(width), height: Number(height) });
  for (let i = 0; i < image.width * image.height; i += 1) {
    image.data[i * 4] = parseInt(hex.slice(0, 2), 16);
    image.data[i * 4 + 1] = parseInt(hex.slice(2, 4), 16);
    image.data[i * 4 + 2] = parseInt(hex.slice(4, 6), 16);
    image.data[i * 4 + 3] = 255;
  }
  fs.writeFileSync(path.join(out, file), PNG.sync.write(image));
}

const captures = [];
for (const screen of config.screens.filter((s) => wanted.includes(s.id))) {
  for (const state of screen.states ?? [{ id: 'default' }]) {
    const file = `${screen.id}--${state.id}.png`;
    if (mode === 'stepwise' && captures.length === 1) {
      while (!fs.existsSync(path.join(root, 'continue')))
        Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 50);
    }
    png(file, colour);
    captures.push({
      screenId: screen.id,
      stateId: state.id,
      file,
      platform: 'web',
      device: 'fake',
      deviceName: 'Fake Phone',
      verified: state.id === 'empty',
    });
  }
}
console.log(`fake capture ${mode}: ${captures.length} images in ${out}`);

if (mode === 'fail') {
  console.error('boom: the app did not start');
  process.exit(3);
}
if (mode === 'hang') {
  const child = spawn('sleep', ['60'], { stdio: 'ignore' });
  fs.writeFileSync(path.join(root, 'grandchild.pid'), String(child.pid));
  setInterval(() => {}, 1000);
} else {
  if (mode === 'outside') {
    fs.writeFileSync(path.join(out, '..', 'escape.png'), 'x');
    captures[0].file = '../escape.png';
  }
  if (mode === 'not-png') fs.writeFileSync(path.join(out, captures[0].file), 'not an image');
  if (mode !== 'no-manifest') fs.writeFileSync(path.join(out, 'manifest.json'), JSON.stringify({ captures }));
}
