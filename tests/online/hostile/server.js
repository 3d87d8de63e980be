// A hostile bucket on loopback, for the game's own storage settings (virtual-host style, plain
// HTTP): it serves the files of a folder by their key, and misbehaves where the folder says so.
//   KEY           served as it is
//   KEY.stall     (an empty marker) the request for KEY is never answered
//   KEY.once      served for the first request of KEY, KEY itself after that
//   .silent       (an empty marker) no request is ever answered
// Usage: node server.js FOLDER READY_FILE   (writes the port to READY_FILE when it listens)
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const [folder, readyFile] = process.argv.slice(2);
const servedOnce = new Set();
const held = [];  // stalled requests, kept open until the server stops

function exists(file) {
  try { return fs.statSync(file).isFile(); } catch { return false; }
}

const server = http.createServer((req, res) => {
  const key = decodeURIComponent(new URL(req.url, 'http://x').pathname.slice(1));
  if (exists(path.join(folder, '.silent')) || exists(path.join(folder, key + '.stall'))) {
    held.push(res);
    return;
  }
  if (key.split('/').some((part) => part === '' || part === '.' || part === '..')) {
    res.writeHead(400);
    return res.end();
  }
  let file = path.join(folder, key);
  if (exists(file + '.once') && !servedOnce.has(key)) {
    servedOnce.add(key);
    file += '.once';
  }
  if (!exists(file)) {
    res.writeHead(404, { 'Content-Type': 'application/xml' });
    return res.end('<?xml version="1.0"?><Error><Code>NoSuchKey</Code></Error>');
  }
  res.writeHead(200, { 'Content-Length': fs.statSync(file).size });
  fs.createReadStream(file).pipe(res);
});
server.keepAliveTimeout = 0;
server.listen(0, '127.0.0.1', () => {
  fs.writeFileSync(readyFile + '.part', String(server.address().port));
  fs.renameSync(readyFile + '.part', readyFile);
});
const stop = () => {
  for (const res of held) res.destroy();
  server.close(() => process.exit(0));
  setTimeout(() => process.exit(0), 500).unref();
};
process.on('SIGTERM', stop);
process.on('SIGINT', stop);
