// The offline copy of one build. stamp.py writes BUILD (a hash of every file of the site) and
// FILES (every file but this one, each with the SHA-256 of its bytes) into the copy of this
// file that the site serves, so a new build is a new worker with a cache of its own name.
//
// The copy is checked, not trusted: a file is kept only when its bytes are the ones the build
// was made with (a file cut short, or one of another build in a deploy half done, is refused),
// and the cache is filled whole or not at all: a mark written after the last file says it is
// whole, and a cache without it is never answered from. Files are keyed by their digest, so a
// new build takes the files it shares with the last one from the old cache, not the network.
//
// A new build takes over only at a start when no other window of the game is open, by
// reloading that start, so no page ever runs on files of two builds. The starting tab is not
// yet among the open windows, and a window that reloads is still there while it does: a page
// tells this worker when it is leaving, and only the windows that stay are counted. While
// others are open the new build waits, and every window is told so ("brackenwade-update").
"use strict";

const BUILD = "@BUILD@";
const FILES = "@FILES@";
const PREFIX = "brackenwade-";
const CACHE = PREFIX + BUILD;
// the mark of a whole cache (each build's cache has its own)
const WHOLE = "brackenwade-whole";
const DIGEST = new Map(FILES);

function keyOf(file, digest) {
    return new URL(file + "?sha256=" + digest, self.registration.scope).href;
}

async function hex(buffer) {
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", buffer));
    return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

// The file's bytes with this build's digest: from an older build's cache when it holds them
// (checked when they were kept), else from the server, checked now.
async function fetchChecked(file, digest, older) {
    for (const cache of older) {
        const kept = await cache.match(keyOf(file, digest));
        if (kept) return kept;
    }
    const response = await fetch(new Request(file, { cache: "no-cache" }));
    if (!response.ok) throw new Error(file + " answered " + response.status);
    const bytes = await response.arrayBuffer();
    if ((await hex(bytes)) !== digest) throw new Error(file + " is not this build's (its bytes differ)");
    const type = response.headers.get("Content-Type");
    return new Response(bytes, { headers: type ? { "Content-Type": type } : {} });
}

self.addEventListener("install", (event) => {
    event.waitUntil((async () => {
        const older = [];
        for (const name of await caches.keys()) {
            if (!name.startsWith(PREFIX) || name === CACHE) continue;
            const cache = await caches.open(name);
            if (await cache.match(WHOLE)) older.push(cache);
        }
        // every file in hand and checked before the first is kept
        const responses = await Promise.all(FILES.map(([file, digest]) => fetchChecked(file, digest, older)));
        const cache = await caches.open(CACHE);
        await Promise.all(FILES.map(([file, digest], i) => cache.put(keyOf(file, digest), responses[i])));
        await cache.put(WHOLE, new Response(BUILD));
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

// windows that said they are leaving (a reload, a close, a move to another page), by client id
const leaving = new Map();

self.addEventListener("message", (event) => {
    const data = event.data;
    if (data === "take-over") {
        self.skipWaiting();
    } else if (data && data.type === "leaving" && event.source) {
        leaving.set(event.source.id, Date.now());
    } else if (data && data.type === "staying" && event.source) {
        leaving.delete(event.source.id);
    } else if (data && data.type === "others" && event.source && self.registration.waiting) {
        // a page that started while a new build waits: what keeps it waiting (a restart will
        // not take it over while other windows stay)
        const asker = event.source;
        event.waitUntil(openWindows(asker.id).then((others) => {
            asker.postMessage({ type: "brackenwade-update", state: "waiting", otherWindows: others.length });
        }));
    }
});

// The site's own file for a request, or "" for anything else (other sites, other methods).
function siteFile(request) {
    if (request.method !== "GET") return "";
    const url = new URL(request.url);
    const base = new URL(self.registration.scope);
    if (url.origin !== base.origin || !url.pathname.startsWith(base.pathname)) return "";
    const path = url.pathname.slice(base.pathname.length);
    try {
        return path === "" ? "index.html" : decodeURIComponent(path);
    } catch (e) {
        return "";  // a malformed path is the server's to answer
    }
}

// The game's windows that stay open, but the one this navigation makes.
function otherWindows(event) {
    return openWindows(event.resultingClientId);
}

// The game's windows that stay open, but the one of this id.
async function openWindows(but) {
    const windows = await self.clients.matchAll({ type: "window", includeUncontrolled: true });
    const now = Date.now();
    return windows.filter((w) => {
        if (w.id === but) return false;
        const since = leaving.get(w.id);
        // a leaving that did not happen (the page stayed after all) counts for a few seconds only
        return !(since !== undefined && now - since < 10000);
    });
}

async function answer(event, file) {
    const waiting = self.registration.waiting;
    if (event.request.mode === "navigate" && waiting) {
        let others = await otherWindows(event);
        if (others.length > 0) {
            // a reloading window says so as it goes; its word may come just after this request
            await new Promise((resolve) => setTimeout(resolve, 250));
            others = await otherWindows(event);
        }
        if (others.length === 0) {
            // a start with no other window of the game open: hand over to the new build and
            // start again under it (this answer loads nothing of the old build)
            waiting.postMessage("take-over");
            return new Response("<!doctype html><meta http-equiv=\"refresh\" content=\"0\">",
                                { headers: { "Content-Type": "text/html; charset=utf-8", "Refresh": "0" } });
        }
        for (const w of others) {
            w.postMessage({ type: "brackenwade-update", state: "waiting", otherWindows: others.length });
        }
    }
    const cache = await caches.open(CACHE);
    if (await cache.match(WHOLE)) {
        const hit = await cache.match(keyOf(file, DIGEST.get(file)));
        if (hit) return hit;
    }
    return fetch(event.request);
}

self.addEventListener("fetch", (event) => {
    const file = siteFile(event.request);
    if (file && DIGEST.has(file)) event.respondWith(answer(event, file));
});
