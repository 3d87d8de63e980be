// Serves the built page on loopback: node web/serve.mjs FOLDER [PORT]
// Sends a file's .br or .gz copy when the browser takes that encoding, as a static host set up
// for the game would. Only files inside FOLDER are served.
import { createServer } from "node:http";
import { createReadStream, statSync } from "node:fs";
import { extname, join, normalize, resolve, sep } from "node:path";

const root = resolve(process.argv[2] || ".");
const port = Number(process.argv[3] || 8765);
const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".png": "image/png",
};

function fileOf(folder, urlPath) {
  let path;
  try {
    path = decodeURIComponent(urlPath.split("?")[0]);
  } catch {
    return null;
  }
  if (path.endsWith("/")) path += "index.html";
  const base = resolve(folder);
  const full = normalize(join(base, path));
  return full === base || full.startsWith(base + sep) ? full : null;
}

function isFile(path) {
  try {
    return statSync(path).isFile();
  } catch {
    return false;
  }
}

// Options: `files`, texts served at those paths instead of files (a test's storage.conf);
// `cors`, let pages of any origin read (a bucket's server); `seen`, an array every request's
// path is pushed to.
export function serve(listenPort = port, { files = {}, cors = false, seen = null, folder = root } = {}) {
  const server = createServer((req, res) => {
    const path = (req.url || "/").split("?")[0];
    if (seen) seen.push(path);
    if (cors) res.setHeader("Access-Control-Allow-Origin", "*");
    if (Object.hasOwn(files, path)) {
      res.writeHead(200, { "Content-Type": "text/plain; charset=utf-8", "Cache-Control": "no-cache" });
      res.end(files[path]);
      return;
    }
    const file = fileOf(folder, req.url || "/");
    if (!file || (req.method !== "GET" && req.method !== "HEAD") || !isFile(file)) {
      res.writeHead(file ? 404 : 400, { "Content-Type": "text/plain" });
      res.end(file ? "not found\n" : "bad path\n");
      return;
    }
    const accepts = String(req.headers["accept-encoding"] || "");
    let sent = file;
    const headers = {
      "Content-Type": types[extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache",
      Vary: "Accept-Encoding",
    };
    for (const [encoding, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
      if (accepts.includes(encoding) && isFile(file + suffix)) {
        sent = file + suffix;
        headers["Content-Encoding"] = encoding;
        break;
      }
    }
    headers["Content-Length"] = statSync(sent).size;
    res.writeHead(200, headers);
    if (req.method === "HEAD") return res.end();
    createReadStream(sent).pipe(res);
  });
  return new Promise((ready) => server.listen(listenPort, "127.0.0.1", () => ready(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const server = await serve();
  console.log(`web: the game is at http://127.0.0.1:${server.address().port}/`);
}
