// A loopback S3 server for the game's storage tests: s3rver keeps the objects, and a strict
// front in front of it checks Signature V4 on every write (s3rver alone takes any secret).
// Reads are public, as the game's bucket is. Keys under "faults/" misbehave on purpose:
//   faults/slow       never answers            faults/truncated  promises more than it sends
//   faults/oversized  sends 9 MiB
// Usage: node server.js READY_FILE CERT_DIR   (writes {"http":port,"https":port,...} when up)
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const https = require('https');
const os = require('os');
const path = require('path');
const S3rver = require('s3rver');

const [readyFile, certDir] = process.argv.slice(2);
const BUCKET = 'tankmerge';
const REGION = 'us-east-1';
const KEYS = { AKIDTANKMERGELOOPBACK01: process.env.S3_TEST_SECRET };
if (!KEYS.AKIDTANKMERGELOOPBACK01) throw new Error('S3_TEST_SECRET is not set');

function xmlError(res, status, code, message) {
  res.writeHead(status, { 'Content-Type': 'application/xml' });
  res.end(`<?xml version="1.0" encoding="UTF-8"?><Error><Code>${code}</Code><Message>${message}</Message></Error>`);
}

const sha256 = (data) => crypto.createHash('sha256').update(data).digest('hex');
const hmac = (key, data) => crypto.createHmac('sha256', key).update(data).digest();

// Checks the request's Signature V4; returns null when it holds, else why not.
function checkSignature(req, body) {
  const auth = req.headers.authorization || '';
  const m = /^AWS4-HMAC-SHA256 Credential=([^/]+)\/(\d{8})\/([^/]+)\/s3\/aws4_request, ?SignedHeaders=([a-z0-9;-]+), ?Signature=([0-9a-f]{64})$/.exec(auth);
  if (!m) return ['AccessDenied', 'anonymous or malformed authorization'];
  const [, keyId, day, region, signedList, signature] = m;
  const secret = KEYS[keyId];
  if (!secret) return ['InvalidAccessKeyId', 'unknown access key'];
  if (region !== REGION) return ['AuthorizationHeaderMalformed', 'wrong region'];
  const signed = signedList.split(';');
  const amzDate = req.headers['x-amz-date'] || '';
  if (!amzDate.startsWith(day)) return ['AccessDenied', 'x-amz-date does not match the credential'];
  const when = Date.parse(amzDate.replace(/^(\d{4})(\d\d)(\d\d)T(\d\d)(\d\d)(\d\d)Z$/, '$1-$2-$3T$4:$5:$6Z'));
  if (!(Math.abs(Date.now() - when) < 15 * 60 * 1000)) return ['RequestTimeTooSkewed', 'stale request'];
  const must = ['host', 'x-amz-date', 'x-amz-content-sha256',
    ...Object.keys(req.headers).filter((h) => h.startsWith('x-amz-meta-'))];
  for (const h of must) if (!signed.includes(h)) return ['AccessDenied', `${h} is not signed`];
  const payloadHash = req.headers['x-amz-content-sha256'];
  if (payloadHash !== sha256(body)) return ['XAmzContentSHA256Mismatch', 'the body is not what was signed'];
  const url = new URL(req.url, 'http://x');
  const query = [...url.searchParams].map(([k, v]) => [encodeURIComponent(k), encodeURIComponent(v)])
    .sort().map(([k, v]) => `${k}=${v}`).join('&');
  const canonicalHeaders = signed.map((h) => `${h}:${String(req.headers[h] ?? '').trim().replace(/\s+/g, ' ')}\n`).join('');
  const canonical = [req.method, url.pathname, query, canonicalHeaders, signedList, payloadHash].join('\n');
  const scope = `${day}/${region}/s3/aws4_request`;
  const toSign = ['AWS4-HMAC-SHA256', amzDate, scope, sha256(canonical)].join('\n');
  const key = hmac(hmac(hmac(hmac('AWS4' + secret, day), region), 's3'), 'aws4_request');
  const expected = Buffer.from(crypto.createHmac('sha256', key).update(toSign).digest('hex'));
  if (!crypto.timingSafeEqual(expected, Buffer.from(signature))) return ['SignatureDoesNotMatch', 'bad signature'];
  return null;
}

function front(s3Port) {
  return (req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      const body = Buffer.concat(chunks);
      const host = (req.headers.host || '').split(':')[0];
      const bucket = host.endsWith('.s3.localhost') ? host.slice(0, -'.s3.localhost'.length) : '';
      if (!bucket) return xmlError(res, 400, 'InvalidRequest', 'virtual-host style only');
      const key = new URL(req.url, 'http://x').pathname;
      if (req.method === 'GET' && key === '/faults/slow') return;  // never answers
      if (req.method === 'GET' && key === '/faults/truncated') {
        res.writeHead(200, { 'Content-Length': '1000' });
        res.write('only a part');
        return setTimeout(() => res.destroy(), 50);
      }
      if (req.method === 'GET' && key === '/faults/oversized') {
        res.writeHead(200, { 'Content-Type': 'application/octet-stream' });
        const block = Buffer.alloc(1 << 20, 0x61);
        let sent = 0;
        const more = () => {
          while (sent < 9 && res.write(block)) sent++;
          if (sent >= 9) return res.end();
          res.once('drain', () => { sent++; more(); });
        };
        res.on('error', () => {});
        return more();
      }
      if (req.method === 'PUT') {
        const refusal = checkSignature(req, body);
        if (refusal) return xmlError(res, 403, refusal[0], refusal[1]);
      } else if (req.method !== 'GET' && req.method !== 'HEAD') {
        return xmlError(res, 405, 'MethodNotAllowed', 'reads and signed writes only');
      }
      const headers = {};
      for (const [h, v] of Object.entries(req.headers)) {
        if (h === 'content-type' || h.startsWith('x-amz-meta-')) headers[h] = v;
      }
      headers['content-length'] = String(body.length);
      const upstream = http.request({ host: '127.0.0.1', port: s3Port, method: req.method,
        path: `/${bucket}${req.url}`, headers }, (up) => {
        res.writeHead(up.statusCode, up.headers);
        up.pipe(res);
      });
      upstream.on('error', (e) => xmlError(res, 502, 'BadGateway', e.message));
      upstream.end(body);
    });
  };
}

async function main() {
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'tankmerge-s3rver-'));
  const s3 = new S3rver({ address: '127.0.0.1', port: 0, silent: true, directory,
    configureBuckets: [{ name: BUCKET }] });
  const { port: s3Port } = await s3.run();
  const handler = front(s3Port);
  const plain = http.createServer(handler);
  const tls = https.createServer({ key: fs.readFileSync(path.join(certDir, 'server.key')),
    cert: fs.readFileSync(path.join(certDir, 'server.crt')) }, handler);
  await new Promise((ok) => plain.listen(0, '127.0.0.1', ok));
  await new Promise((ok) => tls.listen(0, '127.0.0.1', ok));
  const ports = { http: plain.address().port, https: tls.address().port, s3rver: s3Port };
  fs.writeFileSync(readyFile + '.part', JSON.stringify(ports));
  fs.renameSync(readyFile + '.part', readyFile);
  const stop = () => { plain.close(); tls.close(); s3.close().finally(() => {
    fs.rmSync(directory, { recursive: true, force: true }); process.exit(0); }); };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

main().catch((e) => { console.error(e); process.exit(1); });
