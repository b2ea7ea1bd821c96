// "save progress" and "load progress" on the page around the game: the player's stored keys
// in a small JSON file, so progress moves from one browser or device to another with no
// account. A file is loaded only when every key and value in it is one the game stores, of
// its type and range; anything else is refused with a message and changes nothing. A good
// file replaces the whole store and the game starts again on it.
"use strict";
(function () {
    const FILE_NAME = "brackenwade-progress.json";
    const FORMAT = "brackenwade-progress";
    const VERSION = 1;
    const MAX_BYTES = 64 * 1024;  // a real file is about 3 KB
    const INT_MIN = -2147483648;
    const INT_MAX = 2147483647;

    // The stored keys: a name or a name with %d over an index range, the type, the range.
    const KEYS = [
        { key: "FirstTimeLaunch", type: "bool" },
        { key: "ANDROID", type: "bool" },
        { key: "globleBomb", type: "int", min: 0, max: INT_MAX },
        { key: "globleFlgBomb", type: "bool" },
        { key: "globleFlgBomb_%d", first: 0, last: 49, type: "bool" },
        { key: "globleFlgLock_%d", first: 0, last: 3, type: "bool" },
        { key: "globleFlgCastHint", type: "bool" },
        { key: "globleFlgMode_%d", first: 0, last: 2, type: "bool" },
        { key: "globleStar_%d", first: 0, last: 49, type: "int", min: 0, max: 3 },
        { key: "globleScore", type: "int", min: INT_MIN, max: INT_MAX },
    ];

    /// The rule of a stored key, or null for a key the game does not store.
    function ruleOf(key) {
        for (const rule of KEYS) {
            if (!rule.key.includes("%d")) {
                if (key === rule.key) return rule;
                continue;
            }
            const [head, tail] = rule.key.split("%d");
            if (!key.startsWith(head) || !key.endsWith(tail)) continue;
            const digits = key.slice(head.length, key.length - tail.length);
            // a decimal index without leading zeros, as the game writes it
            if (!/^(0|[1-9][0-9]?)$/.test(digits)) continue;
            const index = Number(digits);
            if (index >= rule.first && index <= rule.last) return rule;
        }
        return null;
    }

    function describe(value) {
        const text = JSON.stringify(value);
        return text === undefined ? String(value) : text.length > 40 ? text.slice(0, 40) + "..." : text;
    }

    /// Why a value does not fit its key's rule, or "" when it does: the key's own words, for the console.
    function valueProblem(key, rule, value) {
        if (rule.type === "bool") return typeof value === "boolean" ? "" : key + " is " + describe(value) + ", not true or false";
        if (typeof value !== "number" || !Number.isInteger(value) || value < rule.min || value > rule.max) {
            return key + " is " + describe(value) + ", not a whole number from " + rule.min + " to " + rule.max;
        }
        return "";
    }

    /// The same refusal in a player's words.
    function playerProblem(key, rule, value) {
        const level = rule.key.includes("%d") ? Number(key.slice(rule.key.indexOf("%d"))) + 1 : 0;
        const shown = describe(value);
        const whole = typeof value === "number" && Number.isInteger(value);
        switch (rule.key) {
            case "globleStar_%d":
                if (whole && value > rule.max) return "level " + level + " has " + shown + " stars; at most 3";
                if (whole && value < rule.min) return "level " + level + " has " + shown + " stars; at least 0";
                return "level " + level + "'s stars are " + shown + ", not a number from 0 to 3";
            case "globleBomb":
                if (whole && value < 0) return "the bomb stock is " + shown + "; it cannot be below 0";
                return "the bomb stock is " + shown + ", not a whole number of bombs";
            case "globleScore":
                return "the total score is " + shown + ", not a whole number the game can keep";
            case "globleFlgBomb_%d":
                return "level " + level + " is marked as played with " + shown + ", not yes or no";
            case "globleFlgLock_%d":
                return "a power-up's explanation is marked as seen with " + shown + ", not yes or no";
            case "globleFlgMode_%d":
                return "a new mode's card is marked as seen with " + shown + ", not yes or no";
            case "globleFlgCastHint":
                return "the first cast is marked with " + shown + ", not yes or no";
            default:
                return "a yes-or-no mark of the game holds " + shown;
        }
    }

    /// Checks a progress file's text. Returns {settings}, or {error} in a player's words with
    /// the {detail} a developer needs.
    function parseProgress(text) {
        if (text.length > MAX_BYTES) return { error: "this file is too large to be Brackenwade progress", detail: text.length + " characters" };
        let file;
        try {
            file = JSON.parse(text);
        } catch (e) {
            return { error: "this file is damaged: it is not a progress file's text", detail: "not JSON: " + e.message };
        }
        if (file === null || typeof file !== "object" || Array.isArray(file) || file.format !== FORMAT) {
            return { error: "this file is not Brackenwade progress", detail: "format " + describe(file && file.format) };
        }
        if (file.version !== VERSION) {
            return { error: "this progress file comes from another version of the game", detail: "version " + describe(file.version) };
        }
        const settings = file.values;
        if (settings === null || typeof settings !== "object" || Array.isArray(settings)) {
            return { error: "this progress file is damaged: it holds no progress", detail: "values " + describe(settings) };
        }
        for (const key of Object.keys(settings)) {
            const rule = ruleOf(key);
            if (!rule) {
                return { error: "this progress file is damaged: it holds something the game does not keep",
                         detail: "the game stores no key " + describe(key) };
            }
            const problem = valueProblem(key, rule, settings[key]);
            if (problem) return { error: "this progress file is damaged: " + playerProblem(key, rule, settings[key]), detail: problem };
        }
        // without it the game would start as on a first launch and write its defaults over the file
        if (settings.FirstTimeLaunch !== true) {
            return { error: "this progress file is damaged: it does not say the game was ever started",
                     detail: "FirstTimeLaunch is " + describe(settings.FirstTimeLaunch) + ", not true" };
        }
        return { settings: settings };
    }

    function game() {
        const api = window.brackenwade;
        return api && typeof api.isReady === "function" && api.isReady() ? api : null;
    }

    function ask(line) {
        const answer = JSON.parse(game().command(line));
        if (answer && answer.ok === false) throw new Error(line + ": " + answer.error);
        return answer;
    }

    /// The progress file's text for the stored keys now.
    function progressText() {
        const stored = ask("settings");
        const settings = {};
        for (const key of Object.keys(stored).sort()) {
            if (ruleOf(key)) settings[key] = stored[key];
        }
        return JSON.stringify({ format: FORMAT, version: VERSION, saved: new Date().toISOString(), values: settings }, null, 1) + "\n";
    }

    let message = null;
    function say(text, isError) {
        if (!message) return;
        message.textContent = text;
        message.className = isError ? "bw-progress-error" : "";
        if (text) showPanel(true);
    }

    function save() {
        if (!game()) return say("the game has not started yet", true);
        const blob = new Blob([progressText()], { type: "application/json" });
        const link = document.createElement("a");
        link.href = URL.createObjectURL(blob);
        link.download = FILE_NAME;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
        say("progress saved as " + FILE_NAME, false);
    }

    /// Replaces the whole store with `settings` in one write, through the game's own store (so
    /// the running game cannot write its old copy over it), and starts the game again on it.
    /// Resolves with an error text, or "" once the page is starting again.
    function apply(settings) {
        const storage = window.bwStorage;
        if (!storage) return Promise.resolve("this browser keeps no stored progress (storage is switched off or full)");
        return storage.replaceProgress(settings).then(function (problem) {
            if (problem) return problem;
            location.reload();
            return "";
        });
    }

    function load(fileList) {
        const file = fileList && fileList[0];
        if (!file) return;
        if (file.size > MAX_BYTES) return say("this file is too large to be Brackenwade progress; nothing was changed", true);
        if (!game()) return say("the game has not started yet; nothing was changed", true);
        file.text().then(function (text) {
            const checked = parseProgress(text);
            if (checked.error) {
                console.info("progress file refused: " + checked.detail);
                return say(checked.error + "; nothing was changed", true);
            }
            say("loading progress...", false);
            return apply(checked.settings).then(function (problem) {
                if (problem) say(problem + "; nothing was changed", true);
            }).catch(function (error) {
                say("the progress could not be stored (" + error.message + ")", true);
            });
        }, function () {
            say("this file could not be read; nothing was changed", true);
        }).catch(function (error) {
            // a fault of the page's own while applying the file: told, never left unhandled
            say("the progress could not be loaded (" + (error && error.message) + ")", true);
        });
    }

    let panel = null, toggle = null;
    function showPanel(shown) {
        panel.hidden = !shown;
        toggle.setAttribute("aria-expanded", shown ? "true" : "false");
    }

    // A small "progress" tab in the page's bottom-left corner (where no screen of the game
    // has a button) opens the two buttons and their messages above it.
    function build() {
        const place = document.getElementById("page-tools") || document.body;
        const box = document.createElement("div");
        box.id = "bw-progress";
        if (place === document.body) box.style.cssText = "position:fixed;left:6px;bottom:6px;z-index:5";
        place.appendChild(box);
        const style = document.createElement("style");
        style.textContent =
            "#bw-progress{font:13px sans-serif;color:#fff;display:flex;flex-direction:column-reverse;" +
            "align-items:flex-start;gap:6px}" +
            "#bw-progress button{font:inherit;padding:3px 9px;border-radius:4px;border:1px solid #fff8;" +
            "background:#0d3b7acc;color:#fff;cursor:pointer}" +
            "#bw-progress-toggle{opacity:.7;font-size:12px}" +
            "#bw-progress-toggle:hover,#bw-progress-toggle[aria-expanded=true]{opacity:1}" +
            "#bw-progress-panel{background:#000c;border-radius:6px;padding:8px;max-width:min(420px,80vw)}" +
            "#bw-progress-panel[hidden]{display:none}" +
            "#bw-progress-panel button{margin-right:6px}" +
            "#bw-progress-file{position:absolute;width:1px;height:1px;opacity:0;overflow:hidden}" +
            "#bw-progress-message{margin:6px 0 0;line-height:1.35}" +
            "#bw-progress-message:empty{display:none}" +
            "#bw-progress-message.bw-progress-error{color:#ffb4a8}";
        document.head.appendChild(style);
        const button = function (id, text) {
            const b = document.createElement("button");
            b.id = id;
            b.type = "button";
            b.textContent = text;
            return b;
        };
        toggle = button("bw-progress-toggle", "progress");
        toggle.title = "save or load your progress as a file";
        panel = document.createElement("div");
        panel.id = "bw-progress-panel";
        const saveButton = button("bw-save-progress", "save progress");
        const loadButton = button("bw-load-progress", "load progress");
        message = document.createElement("p");
        message.id = "bw-progress-message";
        message.setAttribute("role", "status");
        panel.append(saveButton, loadButton, message);
        const input = document.createElement("input");
        input.id = "bw-progress-file";
        input.type = "file";
        input.accept = ".json,application/json";
        input.tabIndex = -1;
        input.setAttribute("aria-label", "Brackenwade progress file to load");
        box.append(toggle, panel, input);
        showPanel(false);
        // the game's own handlers must not see these touches and keys
        for (const type of ["pointerdown", "pointerup", "keyup", "keydown"]) {
            box.addEventListener(type, function (e) { e.stopPropagation(); });
        }
        toggle.addEventListener("click", function () {
            showPanel(panel.hidden);
            if (panel.hidden) say("", false);
        });
        saveButton.addEventListener("click", save);
        loadButton.addEventListener("click", function () { input.click(); });
        input.addEventListener("change", function () {
            load(input.files);
            input.value = "";
        });
    }

    window.brackenwadeProgress = { parse: parseProgress, text: progressText, ruleOf: ruleOf };
    if (document.readyState === "loading") {
        document.addEventListener("DOMContentLoaded", build);
    } else {
        build();
    }
})();
