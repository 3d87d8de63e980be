// The hostile bucket's payloads, made at test time rather than kept as files:
//   node payloads.js text BYTES PREFIX      a text of BYTES bytes that begins with PREFIX
//   node payloads.js list COUNT             an advert list of COUNT links
//   node payloads.js png WIDTH HEIGHT       a PNG whose header declares WIDTH x HEIGHT, with a
//                                           quarter of a megabyte of compressed rows, far fewer
'use strict';
const zlib = require('zlib');

function crc32(buffer) {
  let crc = 0xffffffff;
  for (const byte of buffer) {
    crc ^= byte;
    for (let bit = 0; bit < 8; bit++) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return (crc ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

const [kind, a, b] = process.argv.slice(2);
let out;
if (kind === 'text') {
  const prefix = b || '';
  out = Buffer.from(prefix + 'a'.repeat(Math.max(0, Number(a) - Buffer.byteLength(prefix))));
} else if (kind === 'list') {
  out = Buffer.from(Array.from({ length: Number(a) }, (_, k) => `https://example.com/app/${k + 1}\n`).join(''));
} else if (kind === 'png') {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(Number(a), 0);
  header.writeUInt32BE(Number(b), 4);
  header[8] = 8;  // 8-bit RGB
  header[9] = 2;
  const rows = zlib.deflateSync(Buffer.alloc(1 << 30 >> 2), { level: 9 });  // rows of black
  out = Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', rows), chunk('IEND', Buffer.alloc(0))]);
} else {
  throw new Error('usage: payloads.js text BYTES PREFIX | list COUNT | png WIDTH HEIGHT');
}
process.stdout.write(out);
