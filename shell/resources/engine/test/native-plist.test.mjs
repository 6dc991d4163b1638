import test from 'node:test';
import assert from 'node:assert/strict';
import { plistString } from '../src/native/plist.mjs';

/** A binary property list holding one dictionary of string entries. */
function binaryPlist(entries) {
  const objects = [];
  const string = (text) => {
    const ascii = /^[ -~]*$/.test(text);
    const body = ascii ? Buffer.from(text, 'latin1') : Buffer.from(text, 'utf16le').swap16();
    const count = text.length;
    const marker = (ascii ? 0x50 : 0x60) | Math.min(count, 15);
    const length = count >= 15 ? Buffer.from([0x10, count]) : Buffer.alloc(0);
    objects.push(Buffer.concat([Buffer.from([marker]), length, body]));
    return objects.length - 1;
  };
  objects.push(null);
  const keys = Object.keys(entries).map(string);
  const values = Object.values(entries).map(string);
  objects[0] = Buffer.from([0xd0 | keys.length, ...keys, ...values]);
  const offsets = [];
  let at = 8;
  for (const object of objects) {
    offsets.push(at);
    at += object.length;
  }
  const trailer = Buffer.alloc(32);
  trailer[6] = 1;
  trailer[7] = 1;
  trailer.writeBigUInt64BE(BigInt(objects.length), 8);
  trailer.writeBigUInt64BE(0n, 16);
  trailer.writeBigUInt64BE(BigInt(at), 24);
  return Buffer.concat([Buffer.from('bplist00', 'latin1'), ...objects, Buffer.from(offsets), trailer]);
}

test('bundle identifiers are read from XML and binary property lists, and nothing from broken ones', () => {
  const xml = (body) => Buffer.from(`<?xml version="1.0"?><plist version="1.0"><dict>${body}</dict></plist>`);
  const cases = [
    ['xml', xml('<key>CFBundleIdentifier</key>\n  <string>dev.a&amp;b</string>'), 'dev.a&b'],
    ['xml without the key', xml('<key>CFBundleName</key><string>A</string>'), null],
    ['binary', binaryPlist({ CFBundleExecutable: 'App', CFBundleIdentifier: 'dev.example.app' }), 'dev.example.app'],
    ['binary utf-16', binaryPlist({ CFBundleIdentifier: 'dev.ünïcode' }), 'dev.ünïcode'],
    ['binary cut short', binaryPlist({ CFBundleIdentifier: 'dev.example.app' }).subarray(0, 40), null],
    ['garbage', Buffer.from([0x01, 0x02, 0x03]), null],
  ];
  for (const [name, buffer, expected] of cases) assert.equal(plistString(buffer, 'CFBundleIdentifier'), expected, name);
});
