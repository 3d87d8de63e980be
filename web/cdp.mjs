// Chromium driven over the DevTools protocol through a pipe (--remote-debugging-pipe): no
// WebSocket client and no packages needed, any node will do.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export function findChromium() {
  for (const name of [process.env.TANKMERGE_CHROMIUM, "/usr/bin/chromium", "/usr/bin/chromium-browser"]) {
    if (name) return name;
  }
  return "chromium";
}

export class Browser {
  static async launch({ width = 540, height = 960, language = "zh-CN" } = {}) {
    const profile = mkdtempSync(join(tmpdir(), "tankmerge-chromium-"));
    const args = [
      "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--disable-quic",
      "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
      "--autoplay-policy=no-user-gesture-required",
      `--user-data-dir=${profile}`, `--window-size=${width},${height}`, `--lang=${language}`,
      `--accept-lang=${language}`,
      "--remote-debugging-pipe", "about:blank",
    ];
    // Chromium refuses to start as root with its sandbox; the game's players are not root.
    if (process.getuid?.() === 0) args.unshift("--no-sandbox");
    // A group of its own, so that closing ends its helper processes too.
    const child = spawn(findChromium(), args, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"], detached: true });
    child.stderr.on("data", () => {});
    const browser = new Browser(child, profile);
    await browser.attach(width, height, language);
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.buffer = "";
    child.stdio[4].on("data", (chunk) => {
      this.buffer += chunk.toString("utf8");
      let end;
      while ((end = this.buffer.indexOf("\0")) >= 0) {
        const message = JSON.parse(this.buffer.slice(0, end));
        this.buffer = this.buffer.slice(end + 1);
        if (message.id && this.pending.has(message.id)) {
          const { resolve, reject } = this.pending.get(message.id);
          this.pending.delete(message.id);
          if (message.error) reject(new Error(JSON.stringify(message.error)));
          else resolve(message.result);
        } else if (message.method) {
          for (const listener of this.listeners) listener(message);
        }
      }
    });
    child.on("exit", () => {
      for (const { reject } of this.pending.values()) reject(new Error("chromium ended"));
      this.pending.clear();
    });
  }

  send(method, params = {}, sessionId = this.session) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.child.stdio[3].write(JSON.stringify(message) + "\0");
    });
  }

  on(listener) {
    this.listeners.push(listener);
  }

  async attach(width, height, language) {
    const { targetInfos } = await this.send("Target.getTargets", {}, null);
    const page = targetInfos.find((t) => t.type === "page");
    const { sessionId } = await this.send("Target.attachToTarget", { targetId: page.targetId, flatten: true }, null);
    this.session = sessionId;
    await this.send("Page.enable");
    await this.send("Runtime.enable");
    await this.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: 1, mobile: false });
    // A phone's finger as well as a mouse.
    await this.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 1 });
    await this.send("Emulation.setLocaleOverride", { locale: language }).catch(() => {});
    await this.send("Network.enable").catch(() => {});
    await this.send("Network.setUserAgentOverride", { userAgent: "tankmerge-test", acceptLanguage: language }).catch(() => {});
  }

  // Sends a page command and waits for the page it starts to finish loading.
  async load(method, params) {
    const loaded = new Promise((resolve) => {
      const listener = (m) => {
        if (m.method === "Page.loadEventFired") {
          this.listeners = this.listeners.filter((l) => l !== listener);
          resolve();
        }
      };
      this.on(listener);
    });
    await this.send(method, params);
    await loaded;
  }

  async navigate(url) {
    await this.load("Page.navigate", { url });
  }

  async reload() {
    await this.load("Page.reload", { ignoreCache: false });
  }

  async evaluate(expression) {
    const result = await this.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
    if (result.exceptionDetails) {
      throw new Error(`page: ${result.exceptionDetails.exception?.description || result.exceptionDetails.text}`);
    }
    return result.result.value;
  }

  async screenshot() {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    return Buffer.from(data, "base64");
  }

  async mouse(type, x, y) {
    const pressed = type === "mousePressed" || (type === "mouseMoved" && this.pressed);
    if (type !== "mouseMoved") this.pressed = type === "mousePressed";
    await this.send("Input.dispatchMouseEvent", {
      type, x, y, button: pressed || type === "mouseReleased" ? "left" : "none",
      buttons: pressed ? 1 : 0, clickCount: type === "mouseMoved" ? 0 : 1,
    });
  }

  // A finger: "touchStart" and "touchMove" at a point, "touchEnd" lifts it.
  async touch(type, x, y) {
    await this.send("Input.dispatchTouchEvent", {
      type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
    });
  }

  async close() {
    try {
      await Promise.race([this.send("Browser.close", {}, null), new Promise((r) => setTimeout(r, 2000))]);
    } catch {}
    if (this.child.exitCode === null) {
      const ended = new Promise((r) => this.child.once("exit", r));
      try {
        process.kill(-this.child.pid, "SIGKILL");
      } catch {}
      await ended;
    }
    try {
      rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    } catch {}
  }
}
