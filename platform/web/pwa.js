// Registers the service worker that keeps the build for play with no network. Registered once
// the page has loaded, so that it never competes with the game's own download; a page whose
// browser has no service workers, or has them switched off, plays on from the network.
"use strict";
(function () {
    if (!("serviceWorker" in navigator)) return;
    window.addEventListener("load", function () {
        navigator.serviceWorker.register("sw.js").then(function (registration) {
            // a newer build that arrived during this visit takes over at the next start
            registration.addEventListener("updatefound", function () {
                const incoming = registration.installing;
                if (!incoming || !navigator.serviceWorker.controller) return;
                incoming.addEventListener("statechange", function () {
                    if (incoming.state === "installed") {
                        console.info("brackenwade: a new version is ready; it starts next time");
                    }
                });
            });
        }, function (error) {
            console.info("brackenwade: no offline copy (" + error.message + ")");
        });
    });
})();
