import path from 'node:path';
import crypto from 'node:crypto';
import { writeFileAtomicSync } from './fsatomic.mjs';

export function newToken() {
  return crypto.randomBytes(32).toString('base64url');
}

/** The connection record is a secret (it holds the token): user-only mode, atomic. */
export function writeConnectionRecord(dataDir, record) {
  writeFileAtomicSync(path.join(dataDir, 'connection.json'), `${JSON.stringify(record)}\n`, 0o600);
}
