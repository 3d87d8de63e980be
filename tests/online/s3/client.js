// An independent S3 client (the AWS SDK) for the storage tests, straight to s3rver:
//   node client.js get KEY          -> {"body": "...", "metadata": {...}} or {"error": "NoSuchKey"}
//   node client.js put KEY FILE     -> {"ok": true}
// The s3rver port comes from S3_TEST_PORTS (the server's ready file).
'use strict';
const fs = require('fs');
const { S3Client, GetObjectCommand, PutObjectCommand } = require('@aws-sdk/client-s3');

const ports = JSON.parse(fs.readFileSync(process.env.S3_TEST_PORTS, 'utf8'));
const client = new S3Client({
  endpoint: `http://127.0.0.1:${ports.s3rver}`, region: 'us-east-1', forcePathStyle: true,
  credentials: { accessKeyId: 'S3RVER', secretAccessKey: 'S3RVER' },
});
const [op, key, file] = process.argv.slice(2);

async function main() {
  if (op === 'get') {
    try {
      const out = await client.send(new GetObjectCommand({ Bucket: 'tankmerge', Key: key }));
      const body = Buffer.from(await out.Body.transformToByteArray()).toString('utf8');
      console.log(JSON.stringify({ body, metadata: out.Metadata || {} }));
    } catch (e) {
      console.log(JSON.stringify({ error: e.name }));
    }
  } else if (op === 'put') {
    await client.send(new PutObjectCommand({ Bucket: 'tankmerge', Key: key, Body: fs.readFileSync(file) }));
    console.log(JSON.stringify({ ok: true }));
  } else {
    throw new Error('usage: client.js get KEY | put KEY FILE');
  }
}
main().catch((e) => { console.error(e.message); process.exit(1); });
