// Capture command of the generated benchmark project: one phone-sized PNG,
// listed once for every requested screen state.
import fs from 'node:fs';
import path from 'node:path';
import { PNG } from 'pngjs';

const out = process.env.ORVEL_CAPTURE_OUTPUT;
const wanted = new Set(JSON.parse(process.env.ORVEL_CAPTURE_SCREENS));
const config = JSON.parse(
  fs.readFileSync(path.join(process.env.ORVEL_PROJECT_ROOT, '.quendry', 'project.json'), 'utf8'),
);
const shade = Number(process.argv[2] ?? 0);

const image = new PNG({ width: 390, height: 844 });
for (let y = 0; y < image.height; y += 1) {
  for (let x = 0; x < image.width; x += 1) {
    const i = (y * image.width + x) * 4;
    image.data[i] = (x + shade) % 256;
    image.data[i + 1] = y % 256;
    image.data[i + 2] = 180;
    image.data[i + 3] = 255;
  }
}
fs.writeFileSync(path.join(out, 'screen.png'), PNG.sync.write(image));
const captures = config.screens
  .filter((s) => wanted.has(s.id))
  .flatMap((s) =>
    s.states.map((state) => ({
      screenId: s.id,
      stateId: state.id,
      file: 'screen.png',
      platform: 'ios',
      device: 'sim',
    })),
  );
fs.writeFileSync(path.join(out, 'manifest.json'), JSON.stringify({ captures }));
