// Registers the service worker that keeps the build for play with no network. Registered once
// the whole game has arrived (loader.js), so that its install, which asks the server again for
// every file, never competes with the game's own download; a page whose browser has no service
// workers, or has them switched off, plays on from the network.
//
// A new build that waits to take over is told to the page as a "bw-update" event on window,
// detail {state: "waiting", otherWindows: N} (N: the game's other open windows, which keep it
// waiting; 0 when it takes over at the next start; null when this page does not know).
"use strict";
(function () {
    if (!("serviceWorker" in navigator)) return;
    function updateWaiting(otherWindows) {
        console.info("brackenwade: a new version is ready; it starts when the game is next opened" +
                     (otherWindows !== 0 ? " with no other window of it open" : ""));
        window.dispatchEvent(new CustomEvent("bw-update", { detail: { state: "waiting", otherWindows: otherWindows } }));
    }
    navigator.serviceWorker.addEventListener("message", function (event) {
        const data = event.data;
        if (data && data.type === "brackenwade-update" && data.state === "waiting") updateWaiting(data.otherWindows);
    });
    // the worker counts the windows that stay open when a new build could take over: a page
    // that goes says so (and says it stays if the leaving was called off)
    window.addEventListener("beforeunload", function () {
        const worker = navigator.serviceWorker.controller;
        if (worker) worker.postMessage({ type: "leaving" });
    });
    window.addEventListener("pageshow", function () {
        const worker = navigator.serviceWorker.controller;
        if (worker) worker.postMessage({ type: "staying" });
    });
    function register() {
        navigator.serviceWorker.register("sw.js").then(function (registration) {
            if (registration.waiting && navigator.serviceWorker.controller) updateWaiting(null);
            // a newer build that arrived during this visit takes over at the next start
            registration.addEventListener("updatefound", function () {
                const incoming = registration.installing;
                if (!incoming || !navigator.serviceWorker.controller) return;
                incoming.addEventListener("statechange", function () {
                    if (incoming.state === "installed") updateWaiting(0);
                });
            });
        }, function (error) {
            console.info("brackenwade: no offline copy (" + error.message + ")");
        });
    }
    window.addEventListener("load", function () {
        if (window.bwLoader) {
            window.bwLoader.complete().then(register);
        } else {
            register();
        }
    });
})();
