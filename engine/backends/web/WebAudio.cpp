#include "engine/backends/web/WebAudio.hpp"

#include <emscripten.h>

#include <algorithm>

// clang-format off
// The page's side lives on Module.bwAudio: made on first use, its context made and resumed
// during the first gesture the browser lets start sound (platform/web/brackenwade-page.js
// calls Module.bwAudio.unlock() on each press, lift and key until it runs), suspended while the
// page is hidden (Module.bwAudio.setHidden(), from the same page script). No promise is left without a handler.
EM_JS(void, bw_audio_call, (const char* what, const char* file, int loop, float a, float b, float c), {
    const audio = Module.bwAudio || (Module.bwAudio = (function() {
        const self = {ctx: null, buffers: {}, music: null, musicWanted: null, musicGain: null,
                      effectsGain: null, effects: [], musicVolume: 1, effectsVolume: 1, hidden: false};
        // what goes wrong inside a sound's promise is told, never left unhandled
        self.failed = function(error) {
            console.info("brackenwade: a sound could not be played (" + (error && error.message || error) + ")");
        };
        self.context = function() {
            if (self.ctx) return self.ctx;
            const Ctx = window.AudioContext || window.webkitAudioContext;
            if (!Ctx) return null;
            // made only inside a gesture that may start sound: one made before would stay
            // suspended, and the browser warns of it
            if (navigator.userActivation && !navigator.userActivation.isActive) return null;
            self.ctx = new Ctx();
            self.musicGain = self.ctx.createGain();
            self.musicGain.gain.value = self.musicVolume;
            self.musicGain.connect(self.ctx.destination);
            self.effectsGain = self.ctx.createGain();
            self.effectsGain.gain.value = self.effectsVolume;
            self.effectsGain.connect(self.ctx.destination);
            return self.ctx;
        };
        self.running = function() { return self.ctx && self.ctx.state === "running"; };
        self.buffer = function(file) {
            if (self.buffers[file] !== undefined) return self.buffers[file];
            const ctx = self.context();
            if (!ctx) return null;
            let bytes = null;
            try { bytes = FS.readFile(file); } catch (e) { self.buffers[file] = null; return null; }
            const copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
            self.buffers[file] = new Promise(function(resolve) {
                // the call-backs answer; the promise the call also returns rejects on bytes that
                // are no sound, and is handled here
                const decoded = ctx.decodeAudioData(copy, resolve, function() { resolve(null); });
                if (decoded && decoded.catch) decoded.catch(function() { resolve(null); });
            });
            return self.buffers[file];
        };
        self.startMusic = function() {
            const wanted = self.musicWanted;
            if (!wanted || !self.running()) return;
            const p = self.buffer(wanted.file);
            if (!p) return;
            if (self.musicLoading === wanted) return;
            self.musicLoading = wanted;
            p.then(function(buf) {
                if (self.musicLoading === wanted) self.musicLoading = null;
                if (!buf || self.musicWanted !== wanted || self.music) return;
                const src = self.ctx.createBufferSource();
                src.buffer = buf;
                src.loop = wanted.loop;
                src.connect(self.musicGain);
                src.start();
                self.music = src;
                src.onended = function() { if (self.music === src) self.music = null; };
            }).catch(self.failed);
        };
        self.stopMusic = function() {
            self.musicWanted = null;
            self.musicLoading = null;
            if (self.music) { try { self.music.stop(); } catch (e) {} self.music = null; }
        };
        self.unlock = function() {
            if (self.hidden) return;
            const ctx = self.context();
            if (!ctx) return;
            // a context made during the touch may start running at once: the music asked for
            // before starts either way
            if (ctx.state === "running") {
                if (!self.music) self.startMusic();
                return;
            }
            ctx.resume().then(self.startMusic, function() {});
        };
        // a hidden page is silent; shown again, a context that had started plays on
        self.setHidden = function(hidden) {
            self.hidden = hidden;
            const ctx = self.ctx;
            if (!ctx) return;
            if (hidden) {
                if (ctx.state === "running") {
                    self.wasRunning = true;
                    ctx.suspend().catch(function() {});
                }
            } else if (self.wasRunning && ctx.state !== "closed") {
                self.wasRunning = false;
                ctx.resume().then(function() { if (!self.music) self.startMusic(); }, function() {});
            }
        };
        return self;
    })());
    const name = UTF8ToString(what);
    const path = file ? UTF8ToString(file) : "";
    if (name === "music") {
        audio.stopMusic();
        audio.musicWanted = {file: path, loop: loop !== 0};
        audio.startMusic();
    } else if (name === "stopMusic") {
        audio.stopMusic();
    } else if (name === "musicVolume") {
        audio.musicVolume = a;
        if (audio.musicGain) audio.musicGain.gain.value = a;
    } else if (name === "effectsVolume") {
        audio.effectsVolume = a;
        if (audio.effectsGain) audio.effectsGain.gain.value = a;
    } else if (name === "stopEffects") {
        for (const e of audio.effects) { try { e.stop(); } catch (err) {} }
        audio.effects = [];
    } else if (name === "effect") {
        if (!audio.running()) return;
        const p = audio.buffer(path);
        if (!p) return;
        const asked = audio.ctx.currentTime;
        p.then(function(buf) {
            // an effect decoded too late to be part of the moment is not worth playing
            if (!buf || audio.ctx.currentTime - asked > 0.5) return;
            const src = audio.ctx.createBufferSource();
            src.buffer = buf;
            src.loop = loop !== 0;
            src.playbackRate.value = a > 0 ? a : 1;
            const gain = audio.ctx.createGain();
            gain.gain.value = Math.max(0, c);
            let last = gain;
            if (audio.ctx.createStereoPanner) {
                const pan = audio.ctx.createStereoPanner();
                pan.pan.value = Math.max(-1, Math.min(1, b));
                gain.connect(pan);
                last = pan;
            }
            src.connect(gain);
            last.connect(audio.effectsGain);
            audio.effects.push(src);
            src.onended = function() {
                const i = audio.effects.indexOf(src);
                if (i >= 0) audio.effects.splice(i, 1);
            };
            src.start();
        }).catch(audio.failed);
    }
});
// clang-format on

namespace engine {

namespace {

// NaN comes out as 0, because std::max keeps its first argument when the comparison is false.
float clampVolume(float v) {
    return std::min(1.f, std::max(0.f, v));
}

}  // namespace

WebAudio::WebAudio(AssetSource& assets) : m_assets(assets) {}

void WebAudio::playBackgroundMusic(const std::string& file, bool loop) {
    // The temporary path lives until the call returns, and the script copies it with UTF8ToString
    // before anything asynchronous starts.
    bw_audio_call("music", m_assets.path(file).c_str(), loop ? 1 : 0, 0.f, 0.f, 0.f);
}

void WebAudio::stopBackgroundMusic() {
    bw_audio_call("stopMusic", nullptr, 0, 0.f, 0.f, 0.f);
}

void WebAudio::setBackgroundMusicVolume(float volume) {
    m_musicVolume = clampVolume(volume);
    bw_audio_call("musicVolume", nullptr, 0, m_musicVolume, 0.f, 0.f);
}

unsigned WebAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    bw_audio_call("effect", m_assets.path(file).c_str(), loop ? 1 : 0, pitch, pan, gain);
    // Counts up even when the page drops the effect.
    return m_nextId++;
}

void WebAudio::stopAllEffects() {
    bw_audio_call("stopEffects", nullptr, 0, 0.f, 0.f, 0.f);
}

void WebAudio::setEffectsVolume(float volume) {
    m_effectsVolume = clampVolume(volume);
    bw_audio_call("effectsVolume", nullptr, 0, m_effectsVolume, 0.f, 0.f);
}

}  // namespace engine
