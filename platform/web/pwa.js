// Registers the service worker that keeps the build for play with no network. Registered once
// the page has loaded, so that it never competes with the game's own download; a page whose
// browser has no service workers, or has them switched off, plays on from the network.
// It also offers the player the browser's installation, and tells of a new version waiting.
"use strict";
(function () {
    // A new build is waiting: a notice whose button restarts the page on it.
    function offerNewVersion() {
        if (!window.bwNotice) return;
        window.bwNotice.show("new-version", "new version ready - tap to restart", {
            level: "info",
            action: { label: "restart", run: function () { window.location.reload(); } },
        });
    }

    // A worker of a new build being fetched: once it has the whole build and waits (this page
    // runs on the old one), the player is told.
    function watchIncoming(incoming) {
        if (!incoming || !navigator.serviceWorker.controller) return;
        incoming.addEventListener("statechange", function () {
            if (incoming.state === "installed") offerNewVersion();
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
    // a worker may say so itself (a message {type: "new-version"})
    navigator.serviceWorker.addEventListener("message", function (event) {
        if (event.data && event.data.type === "new-version") offerNewVersion();
    });
    window.addEventListener("load", function () {
        navigator.serviceWorker.register("sw.js").then(function (registration) {
            // a newer build that arrived during this visit (or before it, or is on its way as
            // the page registers) waits for a restart
            if (registration.waiting && navigator.serviceWorker.controller) offerNewVersion();
            watchIncoming(registration.installing);
            registration.addEventListener("updatefound", function () { watchIncoming(registration.installing); });
        }).catch(function (error) {
            console.info("brackenwade: no offline copy (" + (error && error.message) + ")");
        });
    });
})();
