// The game's download, in stages: the wasm and the first asset package are fetched at once (in
// parallel with brackenwade.js, which this file adds to the page), the game starts when both
// are in, and the later packages follow in the background in the order of the index
// (brackenwade-assets.js). The loading screen's bar moves with the bytes received; a screen
// that draws a picture whose package has not arrived is held behind the same screen until it
// has. Each package is checked against the index (its length and SHA-256) before a byte of it
// is used.
//
// A start that fails (a file the server did not give, a wasm that does not compile or link, a
// package with the wrong bytes) is told on the page, with a retry, and never left on the
// loading screen; when the page ran from the offline copy, that copy is dropped first and the
// page loads once more from the network.
"use strict";
(function () {
    const index = window.bwAssets;
    const RECOVERING = "brackenwade.recovering";
    const screen = document.getElementById("loading");
    const fill = document.getElementById("loading-fill");
    const words = document.getElementById("loading-words");
    let recovering = false;
    try {
        recovering = window.sessionStorage.getItem(RECOVERING) === "1";
    } catch (e) { /* no session storage: no recovery either */ }
    // after a failed start from the offline copy, every file comes from the server itself
    const fetchOptions = recovering ? { cache: "reload" } : {};

    let failed = false;
    let Module = null;
    let holdingStart = false;  // the program waits for the first package
    let wasmReceived = 0;
    const packages = index ? index.packages : [];
    const received = packages.map(() => 0);
    const arrived = packages.map(() => null);  // each package's bytes once checked
    let written = 0;  // packages written into the file system, in order
    let fsReady = false;
    let waiting = false;
    let completed;
    // resolves once every package is in and the game runs (never, if the start failed)
    const complete = new Promise(function (resolve) { completed = resolve; });
    function checkComplete() {
        if (!failed && Module && Module.calledRun && !Module.bwFailed && written === packages.length) completed();
    }

    // The bar: the bytes received of the wasm and the packages the player waits for now (the
    // first at the start; while a screen is held, the first one not arrived yet).
    function showProgress() {
        let done = 0, total = 0;
        if (!Module || !Module.calledRun) {
            done += Math.min(wasmReceived, index ? index.wasmBytes : 0);
            total += index ? index.wasmBytes : 0;
        }
        const upTo = Module && Module.calledRun ? Math.max(1, written + 1) : 1;
        for (let i = 0; i < Math.min(upTo, packages.length); ++i) {
            done += received[i];
            total += packages[i].bytes;
        }
        fill.style.width = (total > 0 ? Math.min(100, 100 * done / total) : 0).toFixed(1) + "%";
        screen.dataset.progress = total > 0 ? (done / total).toFixed(3) : "0";
    }

    function tell(text, retry) {
        words.textContent = window.bwNotice ? "" : text;
        screen.classList.add("failed");
        screen.hidden = false;
        const button = document.getElementById("loading-retry");
        if (window.bwNotice) {
            window.bwNotice.show("load-failed", text, {
                level: "error", sticky: true,
                action: retry ? { label: "Try again", run: function () { window.location.reload(); } } : undefined,
            });
        } else if (button && retry) {
            button.hidden = false;
            button.onclick = function () { window.location.reload(); };
        }
    }

    const MESSAGES = {
        download: "The game could not be downloaded: part of it did not arrive. Check your connection and try again.",
        start: "The game could not start: its files do not fit together (an update may be half-way through). " +
            "Try again in a minute.",
        offline: "The game's offline copy is damaged, and mending it needs the network once. Connect to the " +
            "internet and try again.",
        webgl: "This browser cannot draw the game: WebGL is switched off or missing. Turn on hardware " +
            "acceleration in the browser's settings, or open the game in another browser.",
    };

    // Drops the offline copy (its caches and the worker that keeps them) so that the next load
    // comes from the network whole.
    async function dropOfflineCopy() {
        if (navigator.serviceWorker) {
            const registrations = await navigator.serviceWorker.getRegistrations();
            await Promise.all(registrations.map((r) => r.unregister()));
        }
        if (window.caches) {
            const names = await caches.keys();
            await Promise.all(names.filter((n) => n.startsWith("brackenwade-")).map((n) => caches.delete(n)));
        }
    }

    /// kind: "download" (a file did not come), "start" (its bytes do not work), "webgl".
    function fail(kind, detail) {
        if (failed) return;
        failed = true;
        console.warn("brackenwade: the game did not start (" + kind + "): " + detail);
        const fromCopy = !!(navigator.serviceWorker && navigator.serviceWorker.controller);
        if (kind !== "webgl" && fromCopy && !recovering) {
            // once: the offline copy goes, and the page loads again from the network, if there
            // is one (the worker's own file is never answered from the copy); with none, the copy
            // stays, the better for a later start to mend it
            fetch("sw.js", { cache: "no-store" }).then(function (response) {
                if (!response.ok) throw new Error("sw.js answered " + response.status);
                try { window.sessionStorage.setItem(RECOVERING, "1"); } catch (e) { /* tried once anyway */ }
                return dropOfflineCopy().catch(function () {}).then(function () { window.location.reload(); });
            }).catch(function () { tell(MESSAGES.offline, true); });
            return;
        }
        tell(MESSAGES[kind], kind !== "webgl");
    }

    function checked(response, file) {
        if (!response.ok) throw { kind: "download", detail: file + " answered " + response.status };
        return response;
    }

    // Reads a response whole, counting its bytes as they come.
    async function readCounted(response, count) {
        if (!response.body || !response.body.getReader) {
            const bytes = new Uint8Array(await response.arrayBuffer());
            count(bytes.length);
            return bytes;
        }
        const reader = response.body.getReader();
        const parts = [];
        let length = 0;
        for (;;) {
            const step = await reader.read();
            if (step.done) break;
            parts.push(step.value);
            length += step.value.length;
            count(step.value.length);
        }
        const bytes = new Uint8Array(length);
        let at = 0;
        for (const part of parts) {
            bytes.set(part, at);
            at += part.length;
        }
        return bytes;
    }

    async function sha256(bytes) {
        if (!(window.crypto && crypto.subtle)) return null;  // not a secure context: the length is checked
        const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
        return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
    }

    async function fetchPackage(i) {
        const p = packages[i];
        received[i] = 0;
        let bytes;
        try {
            const response = checked(await fetch(p.file, fetchOptions), p.file);
            bytes = await readCounted(response, function (n) { received[i] += n; showProgress(); });
        } catch (error) {
            if (error && error.kind) throw error;
            // no answer at all, or one cut off on the way: the connection, not the server
            throw { kind: "network", detail: p.file + " did not come (" + (error && error.message) + ")" };
        }
        if (bytes.length !== p.bytes) {
            throw { kind: "start", detail: p.file + " has " + bytes.length + " bytes, not " + p.bytes };
        }
        const digest = await sha256(bytes);
        if (digest !== null && digest !== p.sha256) throw { kind: "start", detail: p.file + " is not this build's" };
        arrived[i] = bytes;
        writeArrived();
    }

    // Writes the packages that have arrived, in order, into the program's file system.
    function writeArrived() {
        if (!fsReady) return;
        let more = false;
        while (written < packages.length && arrived[written]) {
            const bytes = arrived[written];
            for (const [name, offset, size] of packages[written].files) {
                Module.FS.writeFile(index.folder + "/" + name, bytes.subarray(offset, offset + size));
            }
            arrived[written] = true;  // the bytes live in the file system now
            ++written;
            more = true;
        }
        if (!more) return;
        // the program's run dependencies are one counter: only what this file added is taken
        // back (the stored items hold the start with one of their own)
        if (written === 1 && holdingStart) {
            holdingStart = false;
            Module.removeRunDependency("bw-assets");
        }
        if (Module.calledRun && !failed) {
            Module._bw_assets_arrived();
            // a sound asked for before its package came was remembered as missing
            const audio = Module.bwAudio;
            if (audio && audio.buffers) {
                for (const file of Object.keys(audio.buffers)) {
                    if (audio.buffers[file] === null) delete audio.buffers[file];
                }
                if (audio.musicWanted && !audio.music && audio.startMusic) audio.startMusic();
            }
        }
        showProgress();
        // the page's own pictures (the portrait card) are read from the packages as they come
        window.dispatchEvent(new CustomEvent("bw-assets-arrived", { detail: { written: written } }));
        checkComplete();
    }

    function failedWith(error) {
        if (error && error.kind === "network") {
            fail("download", error.detail);
        } else if (error && error.kind) {
            fail(error.kind, error.detail);
        } else {
            fail("download", String(error && error.message || error));
        }
    }

    // A later package that does not come for want of a connection (a phone between masts, a
    // train in a cutting) is asked for again as soon as the browser is back online, else after
    // a while (2 s, then longer, 30 s at most): the game plays on meanwhile, and a screen held
    // for its pictures says what it waits for.
    const OFFLINE_NOTICE = "offline-wait";
    let retrying = false;
    function connectionBack(ms) {
        return new Promise(function (resolve) {
            const done = function () {
                window.removeEventListener("online", done);
                clearTimeout(timer);
                resolve();
            };
            const timer = setTimeout(done, ms);
            window.addEventListener("online", done);
        });
    }
    function tellRetrying() {
        if (!window.bwNotice) return;
        if (retrying && waiting) {
            window.bwNotice.show(OFFLINE_NOTICE, "No connection: the rest of the game downloads as soon as it is " +
                "back.", { level: "info", sticky: true });
        } else {
            window.bwNotice.hide(OFFLINE_NOTICE);
        }
    }
    async function fetchLater(i) {
        for (let pause = 2000; ; pause = Math.min(30000, 2 * pause)) {
            try {
                await fetchPackage(i);
                break;
            } catch (error) {
                if (!error || error.kind !== "network" || failed) throw error;
                if (!retrying) console.info("brackenwade: " + error.detail + "; asked for again when the connection is back");
                retrying = true;
                tellRetrying();
                await connectionBack(pause);
            }
        }
        retrying = false;
        tellRetrying();
    }

    // Everything the start needs is asked for now, before brackenwade.js has even arrived.
    const wasm = index ? fetch("brackenwade.wasm", fetchOptions).then((r) => checked(r, "brackenwade.wasm")) : null;
    if (wasm) wasm.catch(failedWith);
    const first = packages.length ? fetchPackage(0) : null;
    if (first) {
        first.then(async function () {
            // the rest, one after the other, while the player is on the first screens
            for (let i = 1; i < packages.length && !failed; ++i) await fetchLater(i);
        }).catch(failedWith);
    }

    function instantiateWasm(imports, receive) {
        const counter = new TransformStream({
            transform(chunk, controller) {
                wasmReceived += chunk.length;
                showProgress();
                controller.enqueue(chunk);
            },
        });
        wasm.then(function (response) {
            if (WebAssembly.instantiateStreaming && response.body && response.body.pipeThrough) {
                // compiled while it downloads
                const counted = new Response(response.body.pipeThrough(counter),
                                             { headers: { "Content-Type": "application/wasm" } });
                return WebAssembly.instantiateStreaming(counted, imports);
            }
            return response.arrayBuffer().then(function (bytes) {
                wasmReceived = bytes.byteLength;
                showProgress();
                return WebAssembly.instantiate(bytes, imports);
            });
        }).then(function (result) {
            receive(result.instance, result.module);
        }, function (error) {
            // a CompileError or LinkError: these bytes are not this page's program
            if (error && error.kind) return failedWith(error);
            fail("start", String(error));
        });
        return {};
    }

    window.bwLoader = {
        /// Takes the page's Module (before brackenwade.js runs) and adds the program to the page.
        attach: function (module) {
            Module = module;
            if (!index) {
                fail("download", "brackenwade-assets.js did not come");
                return;
            }
            module.instantiateWasm = instantiateWasm;
            module.preRun = (module.preRun || []).concat([function () {
                module.FS.mkdirTree(index.folder);
                const lines = Object.keys(index.pictures).sort().map(function (name) {
                    return name + " " + index.pictures[name][0] + " " + index.pictures[name][1];
                });
                module.FS.writeFile("/assets-index.txt", lines.join("\n") + "\n");
                fsReady = true;
                if (!arrived[0]) {
                    holdingStart = true;
                    module.addRunDependency("bw-assets");
                }
                writeArrived();
            }]);
            module.postRun = (module.postRun || []).concat([function () {
                try { window.sessionStorage.removeItem(RECOVERING); } catch (e) { /* nothing kept */ }
                setTimeout(checkComplete, 0);
            }]);
            module.onAbort = function (what) { fail("start", String(what)); };
            module.bwStartFailed = function (why) {
                module.bwFailed = true;
                fail(why === "webgl" ? "webgl" : "start", why);
            };
            module.bwWaiting = function (on) {
                waiting = !!on;
                screen.hidden = !waiting && !failed;
                screen.classList.toggle("waiting", waiting);
                showProgress();
                tellRetrying();
            };
            const script = document.createElement("script");
            script.src = "brackenwade.js";
            script.async = true;
            script.onerror = function () { fail("download", "brackenwade.js did not come"); };
            document.body.append(script);
        },
        fail: fail,
        /// Resolves once the whole game has arrived and runs.
        complete: function () { return complete; },
        /// How far the download is: bytes received of each package and of the wasm.
        progress: function () {
            return { wasm: wasmReceived, packages: received.slice(), written: written, waiting: waiting };
        },
    };
    showProgress();
})();
