// The page's notices: one line to the player, in the player's words, over the top of the
// page; what is wrong and what still works, with a button where one helps (retry, restart,
// play here). Any script of the page may show one; a notice with the same key is shown once
// (showing it again only changes its text), and the player can close it unless it is sticky.
//
//   bwNotice.show(key, text, { level: "error" | "info", action: { label, run }, sticky })
//   bwNotice.hide(key)      bwNotice.shown(key) -> true while it is on the page
"use strict";
(function () {
    const shownNow = new Map();
    let box = null;
    function container() {
        if (box) return box;
        box = document.getElementById("notices");
        if (!box) {
            box = document.createElement("div");
            box.id = "notices";
            (document.getElementById("page") || document.body).append(box);
        }
        return box;
    }
    function show(key, text, options) {
        options = options || {};
        let item = shownNow.get(key);
        if (!item) {
            item = document.createElement("div");
            item.className = "bw-notice";
            item.dataset.key = key;
            const words = document.createElement("span");
            words.className = "bw-notice-text";
            item.append(words);
            shownNow.set(key, item);
            container().append(item);
        }
        item.classList.toggle("bw-notice-error", options.level === "error");
        item.setAttribute("role", options.level === "error" ? "alert" : "status");
        item.querySelector(".bw-notice-text").textContent = text;
        for (const old of item.querySelectorAll("button")) old.remove();
        if (options.action) {
            const button = document.createElement("button");
            button.type = "button";
            button.className = "bw-notice-action";
            button.textContent = options.action.label;
            button.addEventListener("click", function () {
                try {
                    options.action.run();
                } catch (error) {
                    console.warn("brackenwade: " + error.message);
                }
            });
            item.append(button);
        }
        if (!options.sticky) {
            const close = document.createElement("button");
            close.type = "button";
            close.className = "bw-notice-close";
            close.setAttribute("aria-label", "Close this notice");
            close.textContent = "\u2715";
            close.addEventListener("click", function () { hide(key); });
            item.append(close);
        }
    }
    function hide(key) {
        const item = shownNow.get(key);
        if (!item) return;
        item.remove();
        shownNow.delete(key);
    }
    window.bwNotice = { show: show, hide: hide, shown: function (key) { return shownNow.has(key); } };
})();
