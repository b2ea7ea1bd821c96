// Registers the service worker that keeps the build for play with no network. Registered once
// the whole game has arrived (loader.js), so that its install, which asks the server again for
// every file, never competes with the game's own download; a page whose browser has no service
// workers, or has them switched off, plays on from the network. It also offers the player the
// browser's installation, and tells of a new version waiting.
//
// A new build that waits to take over is told to the page as a "bw-update" event on window,
// detail {state: "waiting", otherWindows: N} (N: the game's other open windows, which keep it
// waiting; 0 when it takes over at the next start; null when this page does not know), and to
// the player as a notice whose button restarts the page on it.
"use strict";
(function () {
    // A new build is waiting: a notice whose button restarts the page on it (with other windows
    // of the game open, it takes over once they are closed).
    function offerNewVersion(otherWindows) {
        if (!window.bwNotice) return;
        const text = otherWindows > 0
            ? "new version ready - close the game's other tabs, then tap to restart"
            : "new version ready - tap to restart";
        window.bwNotice.show("new-version", text, {
            level: "info",
            action: { label: "restart", run: function () { window.location.reload(); } },
        });
    }

    // The browser offers to install the game as an app: the page's install button, beside the
    // fullscreen button (brackenwade-page.js places both clear of the game's controls).
    let installOffer = null;
    function installButton() {
        return document.getElementById("install");
    }
    function offerInstall(event) {
        // the browser's own mini bar would come and go by itself; the page asks when the player taps
        event.preventDefault();
        installOffer = event;
        const button = installButton();
        if (button) button.hidden = false;
    }
    function install() {
        const offer = installOffer;
        installOffer = null;
        const button = installButton();
        if (button) button.hidden = true;  // the browser offers it once
        if (!offer || !offer.prompt) return;
        Promise.resolve().then(function () { return offer.prompt(); }).catch(function (error) {
            console.info("brackenwade: the installation was not offered (" + (error && error.message) + ")");
        });
    }
    window.addEventListener("beforeinstallprompt", offerInstall);
    window.addEventListener("appinstalled", function () {
        installOffer = null;
        const button = installButton();
        if (button) button.hidden = true;
    });
    function wireInstall() {
        const button = installButton();
        if (button) button.addEventListener("click", install);
    }
    if (document.readyState === "loading") {
        document.addEventListener("DOMContentLoaded", wireInstall);
    } else {
        wireInstall();
    }

    if (!("serviceWorker" in navigator)) return;
    function updateWaiting(otherWindows) {
        console.info("brackenwade: a new version is ready; it starts when the game is next opened" +
                     (otherWindows !== 0 ? " with no other window of it open" : ""));
        window.dispatchEvent(new CustomEvent("bw-update", { detail: { state: "waiting", otherWindows: otherWindows } }));
        offerNewVersion(otherWindows);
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
            if (registration.waiting && navigator.serviceWorker.controller) {
                updateWaiting(null);
                // the worker says how many other windows keep it waiting (it answers as a
                // "brackenwade-update" message), so a restart that cannot take it over is not offered as one
                navigator.serviceWorker.controller.postMessage({ type: "others" });
            }
            // a newer build that arrived during this visit (or is on its way as the page
            // registers) takes over at the next start
            const watchIncoming = function (incoming) {
                if (!incoming || !navigator.serviceWorker.controller) return;
                incoming.addEventListener("statechange", function () {
                    if (incoming.state === "installed") updateWaiting(0);
                });
            };
            watchIncoming(registration.installing);
            registration.addEventListener("updatefound", function () { watchIncoming(registration.installing); });
        }).catch(function (error) {
            console.info("brackenwade: no offline copy (" + (error && error.message) + ")");
        });
    }
    window.addEventListener("load", function () {
        if (window.bwLoader) {
            window.bwLoader.complete().then(register).catch(function (error) {
                console.info("brackenwade: no offline copy (" + (error && error.message) + ")");
            });
        } else {
            register();
        }
    });
})();
