// The offline copy of one build. stamp.py writes BUILD (a hash of every file of the site) and
// FILES (every file but this one) into the copy of this file that the site serves, so a new
// build is a new worker with a cache of its own name.
//
// A new build comes in whole or not at all: the new worker fetches every file into its own
// cache before it may take over (one failed file and the old build stays), and it takes over
// only at a start, when no other page of the game is open, by reloading that start, so no page
// ever runs on files of two builds. Then the old build's cache is deleted.
"use strict";

const BUILD = "@BUILD@";
const FILES = "@FILES@";
const PREFIX = "brackenwade-";
const CACHE = PREFIX + BUILD;

self.addEventListener("install", (event) => {
    event.waitUntil((async () => {
        const cache = await caches.open(CACHE);
        // asked of the server again (the browser's HTTP cache may hold files of the last build,
        // and is used only where the server says they are still the same); addAll stores
        // nothing unless every file came
        await cache.addAll(FILES.map((file) => new Request(file, { cache: "no-cache" })));
    })().catch(async (error) => {
        await caches.delete(CACHE);
        throw error;
    }));
});

self.addEventListener("activate", (event) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys()) {
            if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
        }
    })());
});

self.addEventListener("message", (event) => {
    if (event.data === "take-over") self.skipWaiting();
});

// The site's own file for a request, or "" for anything else (other sites, other methods).
function siteFile(request) {
    if (request.method !== "GET") return "";
    const url = new URL(request.url);
    const base = new URL(self.registration.scope);
    if (url.origin !== base.origin || !url.pathname.startsWith(base.pathname)) return "";
    const path = url.pathname.slice(base.pathname.length);
    return path === "" ? "index.html" : decodeURIComponent(path);
}

async function answer(event, file) {
    if (event.request.mode === "navigate") {
        const waiting = self.registration.waiting;
        const open = await self.clients.matchAll({ type: "window" });
        // a start with a newer build waiting and no other page of the game open: hand over to
        // it and start again under it (this answer loads nothing of the old build)
        if (waiting && open.length <= 1) {
            waiting.postMessage("take-over");
            return new Response("<!doctype html><meta http-equiv=\"refresh\" content=\"0\">",
                                { headers: { "Content-Type": "text/html; charset=utf-8", "Refresh": "0" } });
        }
    }
    const cache = await caches.open(CACHE);
    const hit = await cache.match(file);
    return hit || fetch(event.request);
}

self.addEventListener("fetch", (event) => {
    const file = siteFile(event.request);
    if (file && FILES.includes(file)) event.respondWith(answer(event, file));
});
