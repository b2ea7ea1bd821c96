// The page around the game: lays the canvas out, turns pointer, key and visibility events into
// the game's input, draws the simulated ads over the canvas, and offers the sim's protocol as
// window.brackenwade.command(line). brackenwade.js (emscripten's output) is added by loader.js
// once this file has made the Module.
"use strict";
(function () {
  const params = new URLSearchParams(window.location.search);
  const args = [];
  // the page's parameters are the sim's options: seed, ads, clock, window, storage
  for (const key of ["seed", "ads", "clock", "window", "storage"]) {
    if (params.has(key)) args.push(key, params.get(key));
  }
  if (!params.has("seed")) {
    // no seed asked for: a fresh one from the browser's cryptographic source
    const word = new Uint32Array(1);
    window.crypto.getRandomValues(word);
    args.push("seed", String(word[0]));
  }
  const canvas = document.getElementById("canvas");
  const page = document.getElementById("page");
  let ready = false;
  let readyResolve;
  const readyPromise = new Promise(function (resolve) { readyResolve = resolve; });

  const Module = {
    arguments: args,
    canvas: canvas,
    print: function (text) { console.log(text); },
    // the game's log on stderr (the launch's debug line); what the player must hear of (a
    // damaged or refused store) the game says with console.warn itself
    printErr: function (text) { console.info(text); },
    locateFile: function (path) { return path; },
    // after main(): the game runs
    postRun: [function () {
      if (Module.bwFailed) return;  // main() found no way to draw: the loader says so
      ready = true;
      document.getElementById("loading").hidden = true;
      layout();
      readyResolve();
    }],
  };
  window.Module = Module;
  // the download in stages and its loading screen (loader.js), which adds brackenwade.js
  if (window.bwLoader) window.bwLoader.attach(Module);

  // The canvas: the largest 5:3 box in the page, laid out by the game (its letterbox), sharp at
  // the screen's pixel density.
  Module.bwPlaceCanvas = function (x, y, cssWidth, cssHeight, pixelWidth, pixelHeight) {
    canvas.style.left = x + "px";
    canvas.style.top = y + "px";
    canvas.style.width = cssWidth + "px";
    canvas.style.height = cssHeight + "px";
    if (canvas.width !== pixelWidth) canvas.width = pixelWidth;
    if (canvas.height !== pixelHeight) canvas.height = pixelHeight;
    placeAds();
    placePageButtons(x, y);
  };

  // The page's own buttons never lie over the game's. The fullscreen button sits in the
  // page's top-right corner when a bar there (right or top) is wide enough for it; with no
  // such bar it goes small and faint to the canvas's bottom-right corner, where no screen of
  // the game has a control (the main screen's "RATE" and the level's scores are at the top
  // right). The tools' tab (bottom-left, also clear of every screen's controls) fades when it
  // lies over the game rather than in a bar.
  const fullscreenButton = document.getElementById("fullscreen");
  const pageTools = document.getElementById("page-tools");
  const BUTTON_ROOM = 44 + 2 * 6;  // the button (a finger's size) and its margins, CSS pixels
  function placePageButtons(barX, barY) {
    const overGame = barX < BUTTON_ROOM && barY < BUTTON_ROOM;
    fullscreenButton.classList.toggle("over-game", overGame);
    // the install button (pwa.js) stands beside it: below it in a bar at the side, to its
    // left in a bar above, to its left over the game
    const install = document.getElementById("install");
    install.classList.toggle("over-game", overGame);
    install.classList.toggle("beside", !overGame && barX < BUTTON_ROOM);
    const tab = pageTools.getBoundingClientRect();
    const need = function (size) { return (size || 24) + 2 * 6; };
    pageTools.classList.toggle("over-game", barX < need(tab.width) && barY < need(tab.height));
  }
  function layout() {
    if (!ready) return;
    Module._bw_layout(page.clientWidth, page.clientHeight, window.devicePixelRatio || 1);
    turnPhoneCard();
  }
  window.addEventListener("resize", layout);
  if (window.matchMedia) {
    // a move to a screen of another density changes devicePixelRatio without a resize
    let query = null;
    const watch = function () {
      if (query) query.removeEventListener("change", watch);
      query = window.matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
      query.addEventListener("change", watch);
      layout();
    };
    watch();
  }

  // One finger (or the mouse's left button) is the game's single touch.
  let pointer = null;
  function canvasPoint(event) {
    const r = canvas.getBoundingClientRect();
    return [event.clientX - r.left, event.clientY - r.top];
  }
  // Sound may start only inside a gesture the browser counts: a mouse press or a key at once,
  // a finger only when it lifts (pointerup, touchend). Every one of them tries, until the
  // audio runs.
  function unlockAudio() {
    const audio = Module.bwAudio;
    if (audio && !audio.running()) audio.unlock();
  }
  canvas.addEventListener("pointerdown", function (event) {
    unlockAudio();
    canvas.focus({preventScroll: true});
    if (!ready || pointer !== null || (event.pointerType === "mouse" && event.button !== 0)) return;
    pointer = event.pointerId;
    try { canvas.setPointerCapture(event.pointerId); } catch (e) { /* a pointer already gone */ }
    const p = canvasPoint(event);
    Module._bw_pointer(0, p[0], p[1]);
    event.preventDefault();
  });
  canvas.addEventListener("pointermove", function (event) {
    if (event.pointerId !== pointer) return;
    const p = canvasPoint(event);
    Module._bw_pointer(1, p[0], p[1]);
  });
  function pointerEnd(phase) {
    return function (event) {
      if (event.pointerId !== pointer) return;
      pointer = null;
      const p = canvasPoint(event);
      Module._bw_pointer(phase, p[0], p[1]);
    };
  }
  canvas.addEventListener("pointerup", pointerEnd(2));
  canvas.addEventListener("pointercancel", pointerEnd(3));
  canvas.addEventListener("contextmenu", function (event) { event.preventDefault(); });
  for (const type of ["pointerdown", "pointerup", "touchend", "keydown", "keyup", "click"]) {
    document.addEventListener(type, unlockAudio, {capture: true, passive: true});
  }

  // Backspace is the back key and Escape pauses a level (elsewhere it is the back key too);
  // F11 is the screen's business, not the game's.
  window.addEventListener("keydown", function (event) {
    if (event.key === "F11") {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
    } else if (event.key === "Backspace" || event.key === "Escape") {
      event.preventDefault();
    }
  });
  window.addEventListener("keyup", function (event) {
    if (!ready || (event.key !== "Escape" && event.key !== "Backspace")) return;
    event.preventDefault();
    unlockAudio();
    if (adScreenShown) {
      closeAd();
    } else {
      // the engine's key codes: 6 the back key, 7 Escape (a level's pause key)
      Module._bw_key(event.key === "Escape" ? 7 : 6);
    }
  });

  // A hidden tab is the app in the background, and so is a game under the "turn your phone"
  // card: nothing runs out of the player's sight.
  let cardShown = false;
  let inBackground = false;
  function followBackground() {
    const now = document.hidden || cardShown;
    if (!ready || now === inBackground) return;
    inBackground = now;
    Module._bw_visibility(now ? 1 : 0);
    // the music stops with the game's clock, and comes back with it
    if (Module.bwAudio) Module.bwAudio.setHidden(now);
  }
  document.addEventListener("visibilitychange", followBackground);

  // Full screen, then the landscape lock where the browser offers it.
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
      return;
    }
    if (!document.documentElement.requestFullscreen) return;
    document.documentElement.requestFullscreen({navigationUI: "hide"}).then(function () {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock("landscape").catch(function () {});
    }, function () {});
  }
  document.getElementById("fullscreen").addEventListener("click", toggleFullscreen);
  // The button shows what it will do: enter full screen, or leave it.
  const ENTER_ICON = "M4 9V4h5M15 4h5v5M20 15v5h-5M9 20H4v-5";
  const LEAVE_ICON = "M9 4v5H4M20 9h-5V4M15 20v-5h5M4 15h5v5";
  function showFullscreenState() {
    const full = !!document.fullscreenElement;
    fullscreenButton.classList.toggle("leave", full);
    fullscreenButton.querySelector("path").setAttribute("d", full ? LEAVE_ICON : ENTER_ICON);
    const label = full ? "Leave full screen" : "Full screen";
    fullscreenButton.setAttribute("aria-label", label);
    fullscreenButton.title = label + " (F11)";
  }
  document.addEventListener("fullscreenchange", showFullscreenState);
  showFullscreenState();

  // A phone held upright gets a card asking to turn it, drawn with the game's own pictures,
  // read from its packaged assets: each as soon as its package is in (on a slow connection the
  // card shows first in the water's colour, and the water, title and boat fill in as they come).
  const card = document.getElementById("turn-phone");
  const cardArt = {background: false, title: false, boat: false};
  function assetUrl(name) {
    try {
      const bytes = Module.FS.readFile("/assets/" + name);
      return URL.createObjectURL(new Blob([bytes], {type: "image/png"}));
    } catch (e) {
      return null;  // its package has not come yet
    }
  }
  function dressCard() {
    if (!cardArt.background) {
      const background = assetUrl("main_bg.png");
      if (background) card.style.backgroundImage = "url(" + background + ")";
      cardArt.background = !!background;
    }
    const pictures = [["title", "turn-phone-title", "title.png"], ["boat", "turn-phone-boat", "bot.png"]];
    for (const [part, id, file] of pictures) {
      if (cardArt[part]) continue;
      const url = assetUrl(file);
      if (url) document.getElementById(id).src = url;
      cardArt[part] = !!url;
    }
  }
  window.addEventListener("bw-assets-arrived", function () {
    if (cardShown) dressCard();
  });
  function turnPhoneCard() {
    const phone = window.matchMedia && window.matchMedia("(pointer: coarse)").matches;
    const portrait = page.clientHeight > page.clientWidth;
    cardShown = phone && portrait;
    if (cardShown) dressCard();
    card.hidden = !cardShown;
    followBackground();
  }
  window.addEventListener("orientationchange", layout);

  // The simulated ad service on screen: the banner at the bottom centre (468 x 50 of the
  // 1024 x 768 design), a full-screen ad over everything that takes every touch.
  const ads = document.getElementById("ads");
  const banner = document.getElementById("ad-banner");
  const adScreen = document.getElementById("ad-screen");
  let adScreenShown = false;
  let adState = [0, 0, 0, 0];
  function placeAds() {
    const x = parseFloat(canvas.style.left) || 0;
    const y = parseFloat(canvas.style.top) || 0;
    const w = parseFloat(canvas.style.width) || 0;
    const h = parseFloat(canvas.style.height) || 0;
    const sx = w / 1024;
    const sy = h / 768;
    banner.style.left = x + (1024 - 468) / 2 * sx + "px";
    banner.style.top = y + (768 - 50) * sy + "px";
    banner.style.width = 468 * sx + "px";
    banner.style.height = 50 * sy + "px";
    // one line that fits the box at any size (its 34 glyphs take about 19 em)
    banner.style.fontSize = Math.max(6, Math.min(0.5 * 50 * sy, 468 * sx / 24)) + "px";
    const panel = document.getElementById("ad-panel");
    panel.style.left = x + 112 * sx + "px";
    panel.style.top = y + 84 * sy + "px";
    panel.style.width = 800 * sx + "px";
    panel.style.height = 600 * sy + "px";
  }
  Module.bwShowAds = function (bannerShown, screenKind, secondsLeft, finished) {
    adState = [bannerShown, screenKind, secondsLeft, finished];
    adScreenShown = screenKind !== 0;
    ads.hidden = !bannerShown && !adScreenShown;
    banner.hidden = !bannerShown;
    adScreen.hidden = !adScreenShown;
    const video = screenKind === 2;
    document.getElementById("ad-title").textContent = video
      ? (finished ? "Reward earned: two bombs" : "Rewarded video · " + secondsLeft + " s")
      : "Interstitial ad";
    document.getElementById("ad-progress").hidden = !video;
    document.getElementById("ad-progress-bar").style.width = video ? (100 * (5 - Math.min(5, secondsLeft)) / 5) + "%" : "0";
    document.getElementById("ad-claim").hidden = !(video && finished);
    placeAds();
  };
  function closeAd() {
    if (ready) Module._bw_ads_close();
  }
  document.getElementById("ad-close").addEventListener("click", closeAd);
  document.getElementById("ad-claim").addEventListener("click", closeAd);
  adScreen.addEventListener("pointerdown", function (event) { event.stopPropagation(); });

  // The sim's protocol on the page.
  window.brackenwade = {
    /// One protocol line; returns the sim's one-line JSON answer as text.
    command: function (line) {
      if (!ready) return JSON.stringify({ok: false, error: "the game is still loading"});
      return Module.ccall("bw_command", "string", ["string"], [String(line)]);
    },
    /// Resolves once the game runs.
    ready: function () { return readyPromise; },
    isReady: function () { return ready; },
    /// The last frame's wasm time (ms), steps and draw calls.
    frameStats: function () { return ready ? JSON.parse(Module.UTF8ToString(Module._bw_frame_stats())) : null; },
    /// Milliseconds from the start of the page's load to its first drawn frame (undefined before).
    firstFrameAt: function () { return Module.bwFirstFrameAt; },
    /// What the ads overlay shows: [banner, full screen (0 none, 1 interstitial, 2 video), seconds left, finished].
    adState: function () { return adState.slice(); },
  };
})();
