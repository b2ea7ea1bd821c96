// Where the game's store lives on the page, and which tab plays.
//
// The stored items ("brackenwade.settings" and any kept-aside copies) live in IndexedDB, each
// write in its own transaction with strict durability, so a win is on the disk when the
// transaction ends, whatever happens to the browser after. They are read into memory before
// the game starts (a run dependency of the program), so the game's store reads and writes
// them at once; the main item is mirrored to localStorage for a build that reads it there. A
// profile from before (localStorage only) is copied over at its first start here, whole.
// Without IndexedDB the items live in localStorage itself; without either, nowhere, and the
// game says so.
//
// One tab plays at a time (a Web Lock): a second tab says the game is open elsewhere and
// offers "Play here", which asks the playing tab to store what it has and stop, then starts
// on what is stored now; it also starts by itself once the playing tab is closed (and gives
// the game back when that tab was only reloading). A tab that gave the game away offers the
// same, and then starts again on what is stored then.
//
// Module.bwStorage is the game's side (read, write, fault); window.bwStorage the page's
// (replaceProgress for the progress file, settled, mode).
"use strict";
(function () {
    const Module = window.Module;
    const DB_NAME = "brackenwade";
    const DB_STORE = "items";
    const ITEM = "brackenwade.settings";
    const LOCK = "brackenwade-play";
    const TAKE_OVER = "brackenwade.play-here";  // sessionStorage: this tab asked to play
    const WAS_PLAYING = "brackenwade.was-playing";  // sessionStorage: when this tab's last page, playing, went
    const BACK_WITHIN_MS = 10000;               // a page of this tab that played that long ago plays on
    const STEAL_AFTER_MS = 3000;                // a playing tab that does not answer is overruled
    const RETRY_MS = 5000;
    const ELSEWHERE_AFTER_MS = 600;             // the lock still held that long: another tab plays
    const params = new URLSearchParams(window.location.search);
    if (!Module || params.get("storage") === "memory") return;

    const items = new Map();  // every stored item, as IndexedDB (or localStorage) holds it
    let mode = "none";        // "indexeddb", "localstorage" or "none"
    let db = null;
    let room = Infinity;      // bytes the browser still lets this site store (its estimate)
    let pending = 0;          // writes not yet on the disk
    let asideInFlight = 0;    // copies of a damaged item not yet on the disk
    let heldBack = null;      // the main item's newest text, waiting for such a copy
    let waiters = [];
    const unsaved = new Map();  // writes the database refused, tried again
    let retryTimer = 0;
    let lastWriteOk = true;
    const told = new Set();
    const channel = typeof BroadcastChannel === "function" ? new BroadcastChannel("brackenwade") : null;
    const tabId = Math.random().toString(36).slice(2);

    function warn(text) {
        console.warn("brackenwade: " + text);
    }

    // ---- what the player is told, once per kind

    const FAULTS = {
        unavailable: "This browser does not let Brackenwade store anything (its storage is switched off or " +
            "blocked), so your progress lasts only while this page is open. The game plays as usual.",
        full: "Your browser's storage is full, so your latest progress is not saved yet. The game plays on " +
            "and saves it as soon as there is room; \u201csave progress\u201d keeps a copy as a file.",
        damaged: "Your saved progress could not be read, so the game starts afresh. The damaged copy is kept " +
            "in this browser.",
        "damaged-held": "Your saved progress could not be read, and there is no room to keep a copy of it, " +
            "so it is left as it is and nothing new is saved for now. You can play on; \u201cStart afresh\u201d " +
            "saves the damaged copy as a file, then saves your new progress.",
    };

    function tell(kind) {
        if (told.has(kind) || !window.bwNotice) return;
        told.add(kind);
        const options = { level: "error" };
        if (kind === "damaged-held") options.action = { label: "Start afresh", run: startAfresh };
        window.bwNotice.show("storage-" + kind, FAULTS[kind], options);
    }

    /// The player let the damaged item go: it is downloaded as a file first, so nothing is lost.
    function startAfresh() {
        const text = items.has(ITEM) ? items.get(ITEM) : "";
        const link = document.createElement("a");
        link.href = URL.createObjectURL(new Blob([text], { type: "application/octet-stream" }));
        link.download = "brackenwade-damaged-progress.json";
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
        if (Module._bw_storage_release) Module._bw_storage_release();
        window.bwNotice.hide("storage-damaged-held");
    }

    // ---- the items

    function settle() {
        if (pending > 0) return;
        const done = waiters;
        waiters = [];
        for (const resolve of done) resolve(lastWriteOk && unsaved.size === 0);
    }

    function mirror(key, text) {
        if (key !== ITEM) return;
        try {
            window.localStorage.setItem(key, text);
        } catch (e) {
            // an old copy there would be read by a build that reads only the mirror
            try { window.localStorage.removeItem(key); } catch (e2) { /* storage blocked */ }
        }
    }

    function isAside(key) {
        return key.startsWith(ITEM + ".corrupt-");
    }

    /// Starts the item's write to the disk; false when the database refused it at once.
    function put(key, text) {
        if (key === ITEM && asideInFlight > 0) {
            // the damaged item is not written over before its copy is on the disk
            heldBack = text;
            return true;
        }
        const aside = isAside(key);
        let tx;
        try {
            tx = db.transaction(DB_STORE, "readwrite", { durability: "strict" });
            tx.objectStore(DB_STORE).put(text, key);
            // on its way to the disk now, not at the end of this task (a closing page)
            if (typeof tx.commit === "function") tx.commit();
        } catch (e) {
            return false;
        }
        pending += 1;
        if (aside) asideInFlight += 1;
        const done = function (ok, error) {
            if (aside) asideInFlight -= 1;
            if (ok) {
                if (unsaved.get(key) === text) unsaved.delete(key);
                lastWriteOk = true;
                // the mirror follows the disk, never ahead of it
                if (key === ITEM && items.get(ITEM) === text) mirror(key, text);
            } else {
                failed(key, text, error);
            }
            if (asideInFlight === 0 && heldBack !== null) {
                const next = heldBack;
                heldBack = null;
                if (!put(ITEM, next)) failed(ITEM, next, null);
            }
            pending -= 1;
            settle();
        };
        tx.oncomplete = function () { done(true); };
        tx.onabort = function () { done(false, tx.error); };
        return true;
    }

    function failed(key, text, error) {
        if (isAside(key) && items.get(key) === text) {
            // the copy of a damaged item did not land: the item stays where it is, unwritten,
            // until the player chooses
            items.delete(key);
            items.set(ITEM, text);
            heldBack = null;
            if (Module._bw_storage_hold) Module._bw_storage_hold();
            warn("the damaged progress could not be kept aside (" + (error && error.name) + "); it is left in place");
            if (window.bwNotice) window.bwNotice.hide("storage-damaged");
            tell("damaged-held");
            return;
        }
        lastWriteOk = false;
        // the newest text of a key is tried again; an older one is replaced by it anyway
        if (!unsaved.has(key) || items.get(key) === text) unsaved.set(key, text);
        if (!told.has("full")) warn("the browser's database refused the progress (" + (error && error.name) + "); trying again");
        tell("full");
        if (!retryTimer) {
            retryTimer = setTimeout(function () {
                retryTimer = 0;
                const again = Array.from(unsaved);
                unsaved.clear();
                for (const [k, t] of again) if (items.get(k) === t && !put(k, t)) failed(k, t, null);
            }, RETRY_MS);
        }
    }

    // The game's side: synchronous, on the items in memory.
    Module.bwStorage = {
        /// The item's text, null when there is none; throws when storage cannot be used.
        read: function (key) {
            if (mode === "localstorage") return window.localStorage.getItem(key);
            if (mode !== "indexeddb") throw new Error("no storage");
            return items.has(key) ? items.get(key) : null;
        },
        /// Stores the item; false when it was refused at once (no room, no storage).
        write: function (key, text) {
            if (mode === "localstorage") {
                window.localStorage.setItem(key, text);
                return true;
            }
            if (mode !== "indexeddb") return false;
            const old = items.has(key) ? items.get(key).length : 0;
            // JavaScript text is UTF-16: two bytes a unit is the most it takes
            const grows = 2 * (text.length - old);
            if (grows > room) {
                // asked again, so that a write after the player made room gets through
                measureRoom();
                return false;
            }
            const had = items.has(key);
            const before = items.get(key);
            items.set(key, text);
            if (!put(key, text)) {
                if (had) items.set(key, before); else items.delete(key);
                return false;
            }
            room -= Math.max(0, grows);
            if (channel) channel.postMessage({ type: "stored", key: key, text: text });
            return true;
        },
        /// The store's fault ("unavailable", "full", "damaged", "damaged-held"), told once.
        fault: function (kind) {
            tell(kind);
        },
    };

    function request(what) {
        return new Promise(function (resolve, reject) {
            what.onsuccess = function () { resolve(what.result); };
            what.onerror = function () { reject(what.error); };
        });
    }

    function openDatabase() {
        if (!window.indexedDB) throw new Error("no IndexedDB");
        const opening = window.indexedDB.open(DB_NAME, 1);
        opening.onupgradeneeded = function () { opening.result.createObjectStore(DB_STORE); };
        return request(opening);
    }

    function readAll(database) {
        return new Promise(function (resolve, reject) {
            const found = new Map();
            const tx = database.transaction(DB_STORE, "readonly");
            const cursor = tx.objectStore(DB_STORE).openCursor();
            cursor.onsuccess = function () {
                const c = cursor.result;
                if (!c) return;
                if (typeof c.value === "string") found.set(String(c.key), c.value);
                c.continue();
            };
            tx.oncomplete = function () { resolve(found); };
            tx.onabort = function () { reject(tx.error); };
        });
    }

    /// The items of a profile from before, in localStorage only.
    function olderItems() {
        const found = new Map();
        try {
            for (let i = 0; i < window.localStorage.length; ++i) {
                const key = window.localStorage.key(i);
                if (key === ITEM || key.startsWith(ITEM + ".corrupt-")) found.set(key, window.localStorage.getItem(key));
            }
        } catch (e) { /* storage blocked */ }
        return found;
    }

    function copyOver(database, older) {
        return new Promise(function (resolve, reject) {
            const tx = database.transaction(DB_STORE, "readwrite", { durability: "strict" });
            for (const [key, text] of older) tx.objectStore(DB_STORE).put(text, key);
            tx.oncomplete = resolve;
            tx.onabort = function () { reject(tx.error); };
        });
    }

    function localStorageWorks() {
        try {
            window.localStorage.getItem(ITEM);
            return true;
        } catch (e) {
            return false;
        }
    }

    /// Reads every item into memory, from IndexedDB (copying a profile from before over first),
    /// else from localStorage; resolves when the game may start.
    function load() {
        return Promise.resolve().then(openDatabase).then(function (database) {
            return readAll(database).then(function (found) {
                if (found.has(ITEM)) return found;
                const older = olderItems();
                if (older.size === 0) return found;
                // the first start with this database: the old profile comes over whole, on the
                // disk before the game reads it
                return copyOver(database, older).then(function () { return older; });
            }).then(function (found) {
                db = database;
                mode = "indexeddb";
                items.clear();
                for (const [key, text] of found) items.set(key, text);
                database.onversionchange = function () { database.close(); };
            });
        }).catch(function (error) {
            mode = localStorageWorks() ? "localstorage" : "none";
            if (mode === "localstorage") console.info("brackenwade: no IndexedDB here (" + (error && error.message) + "); progress is kept in localStorage");
        }).then(measureRoom);
    }

    /// What the browser still lets this site store, by its own estimate.
    function measureRoom() {
        if (mode !== "indexeddb" || !navigator.storage || !navigator.storage.estimate) return Promise.resolve();
        return navigator.storage.estimate().then(function (e) {
            if (typeof e.quota === "number" && typeof e.usage === "number") room = Math.max(0, e.quota - e.usage);
        }, function () {});
    }

    if (channel) {
        channel.addEventListener("message", function (event) {
            const m = event.data || {};
            // another tab's write (browsers without the lock let two tabs play): the store
            // puts its own changes on it at its next flush
            if (m.type === "stored" && typeof m.key === "string" && typeof m.text === "string" && mode === "indexeddb") {
                items.set(m.key, m.text);
            } else if (m.type === "take" && m.from !== tabId) {
                if (playing) {
                    handOver();
                } else if (waiting) {
                    // that tab asked first: this one waits behind it
                    waitForTurn();
                }
            }
        });
    }

    // ---- one tab plays

    let playing = false;   // this tab holds the lock (or there are no locks)
    let started = false;   // the program's main() may run (it has, once Module.calledRun)
    let mayRun = false;    // the items are read and this tab plays
    let runHook = null;    // lets the program's main() run (set before it would)
    let release = null;
    let taking = false;    // a "Play here" is on its way

    function startGame() {
        if (!playing) return;
        mayRun = true;
        if (runHook) runHook();
    }

    function hold(lock) {
        return new Promise(function (resolve) {
            release = resolve;
            granted();
        });
    }

    function granted() {
        playing = true;
        taking = false;
        stopWaiting();
        clearTimeout(elsewhereTimer);
        window.bwNotice.hide("storage-elsewhere");
        loadingShown(true);
        load().then(startGame);
    }

    // A tab that found the game playing elsewhere waits in the lock's queue as well, so that it
    // plays by itself once the other tab is gone: closed, or the page this one replaces on a
    // reload, which may hold the lock for a moment after the new page asked (leaving full
    // screen delays it).
    let waiting = null;       // the AbortController of that waiting request
    let elsewhereTimer = 0;

    function waitForTurn() {
        if (typeof AbortController !== "function") return;
        stopWaiting();
        const mine = waiting = new AbortController();
        let got = false;
        navigator.locks.request(LOCK, { signal: mine.signal }, function (lock) {
            got = true;
            if (waiting === mine) waiting = null;
            return hold(lock);
        }).catch(function (error) {
            // given up by this tab while it waited; once held, an AbortError is the lock taken
            // by a tab that overruled this one, and this tab stops
            if (!got && error && error.name === "AbortError") return;
            lost(error);
        });
    }

    function stopWaiting() {
        if (waiting) waiting.abort();
        waiting = null;
    }

    /// This tab stores what it has, stops its game and lets the lock go.
    function handOver() {
        if (!playing) return;
        playing = false;
        mayRun = false;
        if (Module.calledRun) {
            Module._bw_play_elsewhere();
        } else if (started) {
            // let run, but still waiting for its first package: held back again, or it would
            // start beside the tab that plays now
            started = false;
            Module.addRunDependency("bw-storage");
        }
        // a game not started yet has stored nothing and now waits for the player, under no
        // "Loading" line
        loadingShown(false);
        settled().then(function () {
            if (release) release();
            release = null;
        });
        window.bwNotice.show("storage-elsewhere", "Brackenwade is now playing in another tab, where your " +
            "progress is kept.", { action: { label: "Play here", run: playHere }, sticky: true });
    }

    /// Asks the playing tab to stop, then plays here; a tab that does not answer in time is overruled.
    /// quietly: the page of a tab that played a moment ago (a reload), which says nothing of it.
    function playHere(quietly) {
        if (started) {
            // this tab's game gave way: it starts again on what is stored now
            try { window.sessionStorage.setItem(TAKE_OVER, "1"); } catch (e) { /* blocked */ }
            window.location.reload();
            return;
        }
        if (taking) return;
        taking = true;
        stopWaiting();
        loadingShown(true);
        if (quietly !== true) {
            window.bwNotice.show("storage-elsewhere", "Taking the game over from the other tab\u2026", { sticky: true });
        }
        const asking = typeof AbortController === "function" ? new AbortController() : null;
        let got = false;
        navigator.locks.request(LOCK, asking ? { signal: asking.signal } : {}, function (lock) {
            got = true;
            return hold(lock);
        }).catch(lost);
        if (channel) channel.postMessage({ type: "take", from: tabId });
        setTimeout(function () {
            if (got) return;
            if (asking) asking.abort();
            navigator.locks.request(LOCK, { steal: true }, hold).catch(lost);
        }, channel ? STEAL_AFTER_MS : 0);
    }

    /// The lock was taken without asking (a tab that overruled this one) or refused.
    function lost(error) {
        if (error && error.name === "AbortError" && !playing) return;  // a request this tab gave up
        if (playing) {
            handOver();
        }
    }

    /// The page's "Loading" line: not while this tab waits for the player.
    function loadingShown(shown) {
        const loading = document.getElementById("loading");
        if (loading && !started) loading.hidden = !shown;
    }

    function claim() {
        const locks = navigator.locks;
        if (!locks || typeof locks.request !== "function") {
            // no locks here (a page not served securely): every tab plays, each flush on what
            // is stored now
            playing = true;
            load().then(startGame);
            return;
        }
        let askedHere = false;
        let playedHere = false;
        try {
            askedHere = window.sessionStorage.getItem(TAKE_OVER) === "1";
            window.sessionStorage.removeItem(TAKE_OVER);
            const went = Number(window.sessionStorage.getItem(WAS_PLAYING));
            window.sessionStorage.removeItem(WAS_PLAYING);
            playedHere = went > 0 && Math.abs(Date.now() - went) < BACK_WITHIN_MS;
        } catch (e) { /* blocked */ }
        if (askedHere || playedHere) {
            // a reload of the playing tab plays on here, not in a tab that waited for the lock
            // in the background (which the departing page hands it to as it goes)
            playHere(!askedHere);
            return;
        }
        locks.request(LOCK, { ifAvailable: true }, function (lock) {
            if (lock) return hold(lock);
            waitForTurn();
            // the page a reload replaces lets go within a moment: no notice for that
            elsewhereTimer = setTimeout(function () {
                if (playing || taking) return;
                window.bwNotice.show("storage-elsewhere", "Brackenwade is open in another tab, where your " +
                    "progress is kept.", { action: { label: "Play here", run: playHere }, sticky: true });
                loadingShown(false);
            }, waiting ? ELSEWHERE_AFTER_MS : 0);
            return null;
        }).catch(function (error) {
            // the lock refused (storage blocked): nothing is kept to share, so this tab plays
            if (!playing) {
                console.info("brackenwade: no tab lock (" + (error && error.message) + ")");
                playing = true;
                load().then(startGame);
            } else {
                lost(error);
            }
        });
    }

    // The tab's next page (a reload, or a way back to the game) takes the game back: the lock
    // goes to whoever waits for it as this page goes. A page kept for the way back, and shown
    // again, still holds it.
    window.addEventListener("pagehide", function () {
        if (!playing && !taking) return;
        try { window.sessionStorage.setItem(WAS_PLAYING, String(Date.now())); } catch (e) { /* blocked */ }
    });
    window.addEventListener("pageshow", function (event) {
        if (!event.persisted) return;
        try { window.sessionStorage.removeItem(WAS_PLAYING); } catch (e) { /* blocked */ }
    });

    // The program waits for the items (and the lock) before its main() runs.
    Module.preRun = Module.preRun || [];
    if (typeof Module.preRun === "function") Module.preRun = [Module.preRun];
    Module.preRun.push(function () {
        Module.addRunDependency("bw-storage");
        runHook = function () {
            if (started) return;
            started = true;
            Module.removeRunDependency("bw-storage");
        };
        if (mayRun) runHook();
    });
    claim();

    /// Resolves once every write so far is on the disk: true, or false when one was refused.
    function settled() {
        return new Promise(function (resolve) {
            waiters.push(resolve);
            settle();
        });
    }

    window.bwStorage = {
        /// Replaces the stored progress with a checked progress file's values, through the game's
        /// store; resolves "" once it is on the disk (the game is stopped then), or an error.
        replaceProgress: function (values) {
            const lines = Object.keys(values).map(function (k) { return k + " " + JSON.stringify(values[k]); });
            const error = Module.ccall("bw_replace_progress", "string", ["string"], [lines.join("\n")]);
            if (error) return Promise.resolve(error);
            return settled().then(function (ok) {
                return ok ? "" : "this browser keeps no stored progress (storage is switched off or full)";
            });
        },
        settled: settled,
        /// Where the items live: "indexeddb", "localstorage" or "none".
        mode: function () { return mode; },
        playing: function () { return playing; },
    };
})();
