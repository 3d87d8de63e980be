// The browser edition played in a real browser (Debian's chromium, headless):
//   node web/browser-test.mjs SITE_DIR DESKTOP_PROGRAM OUT_DIR
// It serves the built page on loopback and plays web/browser-play.txt with the browser's own
// mouse input, while the desktop program plays the same script headless; each "shot" of the two
// must show the same screen (small raster differences allowed, bounded). Then it reloads the
// page and checks that the records are all still there, opens a second tab (told its progress
// is not saved), and starts fresh in three browser languages (each choosing the game's).
// Prints the figures it saw and "N passed, N failed".
import { spawnSync } from "node:child_process";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { Browser } from "./cdp.mjs";
import { serve } from "./serve.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const [site, desktop, outArg] = process.argv.slice(2);
if (!site || !desktop || !outArg) {
  console.error("usage: node web/browser-test.mjs SITE_DIR DESKTOP_PROGRAM OUT_DIR");
  process.exit(2);
}
const out = resolve(outArg);
rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });
const width = 540, height = 960;
// Pixels that may differ between the browser's and the desktop's screen: fonts hinted a little
// differently, gold counted in real time, an animation a frame apart.
const maxDifferentShare = 0.06;

const results = [];
function check(name, ok, detail = "") {
  results.push({ name, ok });
  console.log(`${ok ? "ok  " : "FAIL"} ${name}${detail ? ": " + detail : ""}`);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const play = readFileSync(join(here, "browser-play.txt"), "utf8")
  .split("\n")
  .map((l) => l.trim())
  .filter((l) => l && !l.startsWith("#"));

// The desktop's run of the same play, its shots beside the browser's.
function playOnDesktop(language, lines, tag) {
  const data = join(out, `desktop-data-${tag}`);
  const script = lines.map((l) => (l.startsWith("shot ") ? `shot ${join(out, `desktop-${tag}-${l.slice(5)}.png`)}` : l));
  const file = join(out, `desktop-${tag}.txt`);
  writeFileSync(file, script.join("\n") + "\ndump store\n");
  const run = spawnSync(desktop, ["--headless", "--screen", `${width}x${height}`, "--data-dir", data,
    "--system-language", language, "--script", file], { encoding: "utf8" });
  if (run.status !== 0) throw new Error(`the desktop's play failed (${run.status}): ${run.stderr}`);
  return JSON.parse(run.stdout.trim().split("\n").pop());
}

// The share of pixels that differ by more than a small tolerance (ImageMagick's compare).
function difference(a, b) {
  const run = spawnSync("compare", ["-metric", "AE", "-fuzz", "12%", a, b, "null:"], { encoding: "utf8" });
  const count = Number(String(run.stderr).trim().split(/\s/)[0]);
  return Number.isFinite(count) ? count / (width * height) : 1;
}

async function probe(browser, line) {
  const text = await browser.evaluate(`Module.ccall("tankmerge_probe", "string", ["string"], [${JSON.stringify(line)}])`);
  const answer = JSON.parse(text.trim().split("\n").pop() || "{}");
  if (answer.error) throw new Error(`${line}: ${answer.error}`);
  return answer;
}

// An object's centre in the page's CSS pixels.
async function pointOf(browser, path) {
  const p = await probe(browser, `point ${path}`);
  const size = await browser.evaluate("[Module.canvas.width, Module.canvas.height, Module.canvas.clientWidth, Module.canvas.clientHeight]");
  return { x: (p.x * size[2]) / size[0], y: ((size[1] - p.y) * size[3]) / size[1] };
}

async function ready(browser) {
  for (let i = 0; i < 300; ++i) {
    const up = await browser.evaluate("typeof Module !== 'undefined' && Module.firstFrame !== undefined && !!Module.calledRun");
    if (up) return;
    await sleep(50);
  }
  throw new Error("the game did not start in the browser");
}

async function playInBrowser(browser, lines, tag) {
  for (const line of lines) {
    const [command, ...args] = line.split(/\s+/);
    if (command === "wait") {
      await sleep(Number(args[0]) * 1000);
    } else if (command === "tap" && args[0].startsWith("//NewbieUI/")) {
      // The guide is tapped with a finger, the rest with the mouse.
      const p = await pointOf(browser, args[0]);
      await browser.touch("touchStart", p.x, p.y);
      await sleep(50);
      await browser.touch("touchEnd", p.x, p.y);
      await sleep(50);
    } else if (command === "tap") {
      const p = await pointOf(browser, args[0]).catch(async (error) => {
        writeFileSync(join(out, `browser-${tag}-failed.png`), await browser.screenshot());
        throw error;
      });
      // A mouse comes over the button before it presses, as a player's does.
      await browser.mouse("mouseMoved", p.x, p.y);
      await sleep(30);
      await browser.mouse("mousePressed", p.x, p.y);
      await sleep(50);
      await browser.mouse("mouseReleased", p.x, p.y);
      await sleep(50);
    } else if (command === "drag" && args[0].includes("DragRct")) {
      // The formation's drag is a finger's.
      const a = await pointOf(browser, args[0]);
      const b = await pointOf(browser, args[1]);
      await browser.touch("touchStart", a.x, a.y);
      await sleep(50);
      const steps = Math.max(4, Math.ceil(Math.hypot(b.x - a.x, b.y - a.y) / 20));
      for (let i = 1; i <= steps; ++i) {
        await browser.touch("touchMove", a.x + ((b.x - a.x) * i) / steps, a.y + ((b.y - a.y) * i) / steps);
        await sleep(20);
      }
      await browser.touch("touchEnd", b.x, b.y);
      await sleep(50);
    } else if (command === "drag") {
      const a = await pointOf(browser, args[0]);
      const b = await pointOf(browser, args[1]);
      await browser.mouse("mouseMoved", a.x, a.y);
      await sleep(30);
      await browser.mouse("mousePressed", a.x, a.y);
      await sleep(50);
      const steps = Math.max(4, Math.ceil(Math.hypot(b.x - a.x, b.y - a.y) / 20));
      for (let i = 1; i <= steps; ++i) {
        await browser.mouse("mouseMoved", a.x + ((b.x - a.x) * i) / steps, a.y + ((b.y - a.y) * i) / steps);
        await sleep(20);
      }
      await browser.mouse("mouseReleased", b.x, b.y);
      await sleep(50);
    } else if (command === "shot") {
      writeFileSync(join(out, `browser-${tag}-${args[0]}.png`), await browser.screenshot());
    } else {
      throw new Error(`the browser test does not play '${line}'`);
    }
  }
}

function compareShots(lines, tag) {
  for (const line of lines.filter((l) => l.startsWith("shot "))) {
    const name = line.slice(5);
    const share = difference(join(out, `browser-${tag}-${name}.png`), join(out, `desktop-${tag}-${name}.png`));
    check(`${tag} ${name}: the browser shows what the desktop shows`, share <= maxDifferentShare,
      `${(100 * share).toFixed(2)} % of pixels differ`);
  }
}

// Keys whose values move with the clock, not with play.
const clockKeys = new Set(["LastLoginTime", "TotalGold"]);
function sameProgress(before, after) {
  const missing = [];
  for (const [key, value] of Object.entries(before)) {
    if (clockKeys.has(key)) continue;
    if (JSON.stringify(after[key]) !== JSON.stringify(value)) missing.push(`${key}: ${JSON.stringify(value)} -> ${JSON.stringify(after[key])}`);
  }
  if ((after.TotalGold ?? 0) < (before.TotalGold ?? 0)) missing.push(`TotalGold fell from ${before.TotalGold} to ${after.TotalGold}`);
  return missing;
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))] : 0;
}

const server = await serve(0);
const url = `http://127.0.0.1:${server.address().port}/${process.env.TANKMERGE_WEB_QUERY || ""}`;
let browser;
const logs = [];
const bySession = {};
try {
  // The play, beside the desktop's.
  const desktopStore = playOnDesktop("ChineseSimplified", play, "play");
  browser = await Browser.launch({ width, height, language: "zh-CN" });
  browser.on((m) => {
    if (m.method === "Runtime.consoleAPICalled") {
      const text = m.params.args.map((a) => a.value ?? a.description).join(" ");
      logs.push(text);
      if (m.sessionId) (bySession[m.sessionId] ||= []).push(text);
    }
    if (m.method === "Runtime.exceptionThrown") logs.push("exception: " + JSON.stringify(m.params.exceptionDetails).slice(0, 400));
  });
  // The yardstick: how often this browser gives a blank page an animation frame, here and now.
  await browser.navigate("data:text/html,<title>blank</title>");
  const blankGaps = await browser.evaluate(
    "new Promise((done) => { const gaps = []; let last = 0; const tick = (t) => { if (last) gaps.push(t - last); last = t; if (gaps.length < 120) requestAnimationFrame(tick); else done(gaps); }; requestAnimationFrame(tick); })");
  await browser.navigate(url);
  await ready(browser);
  const firstLoad = await browser.evaluate("Module.firstFrame");
  await playInBrowser(browser, play.filter((l) => !(l.startsWith("shot battle"))), "play");
  // The battle's frames, timed by the page while the battle runs.
  await browser.evaluate("Module.turnTimes = []; Module.frameGaps = []; (function gap(last) { requestAnimationFrame((t) => { if (Module.frameGaps) { if (last) Module.frameGaps.push(t - last); gap(t); } }); })()");
  await sleep(5000);
  const turns = await browser.evaluate("Module.turnTimes");
  const gaps = await browser.evaluate("Module.frameGaps");
  await browser.evaluate("Module.turnTimes = undefined; Module.frameGaps = undefined");
  await playInBrowser(browser, ["shot battle"], "play");
  compareShots(play, "play");
  const played = await probe(browser, "dump store");
  check("the browser's play leaves the desktop's records", sameProgress(desktopStore, played).length === 0,
    sameProgress(desktopStore, played).join("; "));

  // Everything in the browser's storage within a second, and all of it after a reload.
  await sleep(1500);
  await browser.reload();
  await ready(browser);
  const reloaded = await probe(browser, "dump store");
  const lost = sameProgress(played, reloaded);
  check("a reload shows the same progress", lost.length === 0 && Object.keys(played).length > 5, lost.join("; ") || `${Object.keys(reloaded).length} records`);
  const warm = await browser.evaluate("Module.firstFrame");

  // A second tab plays from the same records without saving, and says so.
  const { targetId } = await browser.send("Target.createTarget", { url }, null);
  const { sessionId } = await browser.send("Target.attachToTarget", { targetId, flatten: true }, null);
  const first = browser.session;
  browser.session = sessionId;
  await browser.send("Runtime.enable");
  await ready(browser);
  const secondWriter = await browser.evaluate("Module.storage.writer");
  await browser.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: 1, mobile: false });
  await sleep(1500);
  writeFileSync(join(out, "browser-second-tab.png"), await browser.screenshot());
  const secondStore = await probe(browser, "dump store");
  check("a second tab is not the one that saves", secondWriter === false);
  check("a second tab plays from the same records", sameProgress(played, secondStore).length === 0);
  check("a second tab's game says its progress is not saved",
    (bySession[sessionId] || []).some((l) => l.includes("will not be saved")));
  await browser.send("Target.closeTarget", { targetId }, null);
  browser.session = first;

  console.log(`figure: navigation to first frame ${firstLoad.toFixed(0)} ms (first load), ${warm.toFixed(0)} ms (reload, warm cache)`);
  const slowTurns = turns.filter((t) => t > 16.7).length;
  const slowGaps = gaps.filter((t) => t > 16.7 * 1.5).length;
  console.log(`figure: battle turns ${turns.length}, median ${percentile(turns, 0.5).toFixed(2)} ms, p99 ${percentile(turns, 0.99).toFixed(2)} ms, over 16.7 ms ${((100 * slowTurns) / Math.max(1, turns.length)).toFixed(2)} %`);
  console.log(`figure: battle animation frames ${gaps.length}, median gap ${percentile(gaps, 0.5).toFixed(2)} ms, gaps over 25 ms ${((100 * slowGaps) / Math.max(1, gaps.length)).toFixed(2)} %` +
    ` (a blank page in this browser: median gap ${percentile(blankGaps, 0.5).toFixed(2)} ms, over 25 ms ${((100 * blankGaps.filter((t) => t > 25).length) / blankGaps.length).toFixed(2)} %)`);
  if (logs.some((l) => l.startsWith("exception"))) console.log(logs.filter((l) => l.startsWith("exception")).join("\n"));
  check("the page threw no exception", !logs.some((l) => l.startsWith("exception")));
  await browser.close();
  browser = undefined;

  // A first start in each language the game speaks, chosen by the browser's language.
  for (const [language, game] of [["zh-CN", "ChineseSimplified"], ["zh-TW", "ChineseTraditional"], ["en-US", "English"]]) {
    const opening = ["wait 1.5", `shot ${language}`];
    playOnDesktop(game, opening, language);
    const b = await Browser.launch({ width, height, language });
    await b.navigate(url);
    await ready(b);
    await playInBrowser(b, opening, language);
    await b.close();
    compareShots(opening, language);
  }

  // The bucket through the browser's own requests: a page whose site names a bucket on
  // loopback (another origin) reads the advert list from it.
  const bucketSeen = [];
  const bucketFolder = resolve(here, "..", "Assets", "Bucket");
  const bucket = await serve(0, { folder: bucketFolder, cors: true, seen: bucketSeen });
  const conf = `endpoint = localhost:${bucket.address().port}\nbucket = tankmerge\nscheme = http\n`;
  const site2 = await serve(0, { folder: resolve(site), files: { "/storage.conf": conf } });
  try {
    const b = await Browser.launch({ width, height, language: "zh-CN" });
    await b.navigate(`http://127.0.0.1:${site2.address().port}/`);
    await ready(b);
    await sleep(1500);
    const cached = await b.evaluate("(() => { try { return Module.FS.readFile('/data/tankmerge/blorhttp.txt', { encoding: 'utf8' }); } catch (e) { return null; } })()");
    await b.close();
    check("the page reads the advert list from a bucket on another origin",
      bucketSeen.includes("/adb/http.txt") && cached === readFileSync(join(bucketFolder, "adb", "http.txt"), "utf8"),
      `bucket asked for ${JSON.stringify(bucketSeen)}`);
  } finally {
    bucket.close();
    site2.close();
  }
} catch (error) {
  check("the browser test ran to its end", false, error.stack || String(error));
} finally {
  // What the page said, for a failure's post-mortem.
  writeFileSync(join(out, "browser-console.txt"), logs.join("\n") + "\n");
  if (browser) await browser.close();
  server.close();
}
const failed = results.filter((r) => !r.ok).length;
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
