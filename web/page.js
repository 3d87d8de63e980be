// The page's side of the game: the canvas, the language the browser prefers, and what the page
// says while the game loads or when it cannot run.
"use strict";
(function () {
  const status = document.getElementById("status");
  const notice = document.getElementById("notice");

  // The browser's first choice of language, in the form a desktop's LANG has ("zh_TW.UTF-8"):
  // the game reads it at a first start as the desktop reads the system's.
  function browserLocale() {
    const tag = (navigator.languages && navigator.languages[0]) || navigator.language || "";
    return tag ? tag.replace(/-/g, "_") + ".UTF-8" : "C";
  }

  function say(text) {
    status.textContent = text;
    status.style.display = text ? "block" : "none";
  }

  // The player's records live in the browser's storage (IndexedDB) under /data, the game's data
  // folder. They are loaded before the game starts, and every change is copied back within a
  // second (a look at the files' times each second), at once when the page is hidden or left.
  // One tab at a time saves: a second one plays from the same records, read-only, and the game
  // says that its progress is not saved, as a second copy on the desktop does.
  const dataRoot = "/data";
  const storage = { writer: false, syncing: false, again: false, seen: "", saves: 0, failures: 0 };

  // What the records' files look like now (names, times, sizes): a change of any is a change.
  function filesNow(FS) {
    const seen = [];
    const walk = (path) => {
      for (const name of FS.readdir(path)) {
        if (name === "." || name === "..") continue;
        const full = path + "/" + name;
        const stat = FS.stat(full);
        if (FS.isDir(stat.mode)) walk(full);
        else seen.push(full + ":" + stat.mtime.getTime() + ":" + stat.size);
      }
    };
    walk(dataRoot);
    return seen.join("|");
  }

  function save(FS) {
    if (!storage.writer) return;
    if (storage.syncing) {
      storage.again = true;
      return;
    }
    storage.syncing = true;
    storage.seen = filesNow(FS);
    FS.syncfs(false, function (error) {
      storage.syncing = false;
      if (error) {
        storage.failures++;
        console.warn("storage: the records could not be saved in the browser: " + error);
      } else {
        storage.saves++;
      }
      if (storage.again) {
        storage.again = false;
        save(FS);
      }
    });
  }

  function startStorage() {
    const FS = Module.FS;
    FS.mkdirTree(dataRoot);
    FS.mount(Module.IDBFS, {}, dataRoot);
    Module.ENV.XDG_DATA_HOME = dataRoot;
    Module.addRunDependency("records");
    // Whether this tab holds the records' lock: asked without waiting for another tab to let go.
    const decided = navigator.locks
      ? new Promise(function (resolve) {
          navigator.locks
            .request("tankmerge-records", { ifAvailable: true }, function (lock) {
              resolve(!!lock);
              // Held for the page's whole life by a promise that never settles.
              return lock ? new Promise(function () {}) : null;
            })
            .catch(function () {
              resolve(true);  // no lock to be had (a private window): this tab saves
            });
        })
      : Promise.resolve(true);
    decided.then(function (writer) {
      storage.writer = writer;
      FS.syncfs(true, function (error) {
        if (error) console.warn("storage: the records could not be read from the browser: " + error);
        if (!storage.writer) {
          // Another tab holds the records: this one may read them but not change them.
          const lockDown = (path) => {
            for (const name of FS.readdir(path)) {
              if (name === "." || name === "..") continue;
              const full = path + "/" + name;
              if (FS.isDir(FS.stat(full).mode)) lockDown(full);
              FS.chmod(full, FS.isDir(FS.stat(full).mode) ? 0o555 : 0o444);
            }
          };
          lockDown(dataRoot);
          FS.chmod(dataRoot, 0o555);
        }
        storage.seen = filesNow(FS);
        Module.removeRunDependency("records");
        setInterval(function () {
          if (storage.writer && filesNow(FS) !== storage.seen) save(FS);
        }, 1000);
        const now = () => save(FS);
        document.addEventListener("visibilitychange", function () {
          if (document.visibilityState === "hidden") now();
        });
        window.addEventListener("pagehide", now);
      });
    });
  }

  // A host points the page at its bucket with a storage.conf beside index.html (the desktop's
  // "name = value" lines; anonymous reads only: a key secret there would be every player's).
  function useSiteStorageConfig() {
    Module.addRunDependency("storage.conf");
    fetch("storage.conf", { cache: "no-cache" })
      .then(function (answer) {
        return answer.ok ? answer.text() : null;
      })
      .catch(function () {
        return null;
      })
      .then(function (text) {
        if (text !== null) {
          Module.FS.writeFile("/tmp/storage.conf", text);
          // The same array the runtime took its arguments from.
          Module.arguments.push("--storage", "/tmp/storage.conf");
        }
        Module.removeRunDependency("storage.conf");
      });
  }

  window.Module = {
    canvas: document.getElementById("canvas"),
    arguments: [],
    preRun: [function () {
      Module.ENV.LANG = browserLocale();
      useSiteStorageConfig();
      // "?renderer=software" draws on the CPU into a 2D canvas instead of through WebGL.
      const renderer = new URLSearchParams(location.search).get("renderer");
      if (renderer === "software") Module.ENV.SDL_RENDER_DRIVER = "software";
      startStorage();
    }],
    setStatus: function (text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      say(m ? "正在加载… Loading… " + Math.round((100 * m[1]) / m[2]) + "%" : text ? "正在加载… Loading…" : "");
    },
    monitorRunDependencies: function (left) {
      if (left === 0) say("");
    },
    onAbort: function (what) {
      say("游戏无法继续运行，请刷新页面。\nThe game stopped; reload the page.\n" + what);
    },
    storage: storage,
    // The game's notices for the player that belong to the page, not to a window of the game.
    notice: function (text) {
      notice.textContent = text;
      notice.style.display = text ? "block" : "none";
    },
  };
  window.addEventListener("error", function (e) {
    if (!Module.calledRun) say("游戏无法加载。The game could not load.\n" + (e.message || ""));
  });
})();
