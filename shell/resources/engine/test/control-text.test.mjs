import test from 'node:test';
import assert from 'node:assert/strict';
import { ControlStripper } from '../src/control-text.mjs';

const ESC = '\x1b';

test('control sequences go from streamed output wherever the chunks split them', () => {
  const cases = [
    [`${ESC}[1;31mred${ESC}[0m plain`, 'red plain'],
    [`${ESC}]0;window title\x07after`, 'after'],
    [`${ESC}]8;;https://example.invalid${ESC}\\link${ESC}]8;;${ESC}\\`, 'link'],
    [`${ESC}P1$r0m${ESC}\\kept`, 'kept'],
    [`a${ESC}(Bb${ESC}7c${ESC}8`, 'abc'],
    [`\x9b2Kcleared`, 'cleared'],
    ['progress 10%\rprogress 20%\r\nnext\x00\x07line\ttab', 'progress 10%\nprogress 20%\nnextline\ttab'],
    ['unicode ✓ stays', 'unicode ✓ stays'],
  ];
  for (const [input, expected] of cases) {
    for (let cut = 0; cut <= input.length; cut += 1) {
      const stripper = new ControlStripper();
      const text = stripper.push(input.slice(0, cut)) + stripper.push(input.slice(cut)) + stripper.end();
      assert.equal(text, expected, `${JSON.stringify(input)} cut at ${cut}`);
    }
  }
});
