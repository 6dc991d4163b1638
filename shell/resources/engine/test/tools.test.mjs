import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { tempDir } from './helpers/engine.mjs';
import { listTools } from '../src/tools.mjs';

test('agent tools count as available only as executable files on the PATH', () => {
  const bin = tempDir();
  const other = tempDir();
  fs.writeFileSync(path.join(bin, 'codex'), '#!/bin/sh\n', { mode: 0o755 });
  fs.writeFileSync(path.join(other, 'claude'), 'not executable', { mode: 0o644 });
  fs.mkdirSync(path.join(other, 'codex'));
  assert.deepEqual(listTools([other, bin].join(path.delimiter)), [
    { name: 'codex', available: true },
    { name: 'claude', available: false },
  ]);
  assert.deepEqual(listTools(''), [
    { name: 'codex', available: false },
    { name: 'claude', available: false },
  ]);
});
