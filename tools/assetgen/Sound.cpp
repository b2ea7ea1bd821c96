/*
 * Synthesises the game's sounds and music as mono float samples and writes them as WAV or MP3
 * files. A sound starts as a silent buffer of fixed length; notes and noise bursts are added into
 * it, so the order of mixing hardly matters, and whatever runs past the end is cut off. Echo,
 * where used, comes next, then scaling to a chosen peak, and last the edge fades. The music goes
 * through the same steps in renderSong, which reads a melody text and one chord per bar. The
 * writers clamp to the 16-bit range and hand complete bytes to writeWhole.
 */
#include "tools/assetgen/Sound.hpp"

#include <lame/lame.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

#include "tools/assetgen/Rng.hpp"

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 44100;

// The length chosen here is final, because the mixing functions never enlarge the buffer; it must
// leave room for releases and echoes.
Samples silence(double seconds) {
    Samples s;
    s.rate = kRate;
    s.data.assign(static_cast<size_t>(seconds * kRate), 0.f);
    return s;
}

// Twelve steps double the frequency: note 69 gives 440 Hz, 81 gives 880 and 60 about 261.6.
double midiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

enum class Wave { Sine, Square, Triangle, Saw };

// The phase counts whole cycles, and just its fraction is used, so it may grow without limit.
double osc(Wave wave, double phase, double duty = 0.5) {
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return std::sin(2 * kPi * p);
        case Wave::Square:
            // a pulse of any duty other than one half has a mean of 2 * duty - 1: take it off, or
            // every note pushes the mix off centre
            return (p < duty ? 1.0 : -1.0) - (2 * duty - 1);
        case Wave::Triangle:
            return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        case Wave::Saw:
            return 2 * p - 1;
    }
    return 0;
}

// The voices below are filled in by position, so the order of these fields must not change without
// changing each of those lists. Times are in seconds.
struct Voice {
    Wave wave = Wave::Square;
    double duty = 0.5;
    double gain = 0.2;
    double attack = 0.005, release = 0.05;
    double decay = 0;  // per second, exponential fall while held (0 = sustain)
    double vibrato = 0;
    double lowpass = 0;  // one-pole cut-off in Hz (0 = none)
};

/// Adds one note to the buffer.
void addNote(Samples& s, double start, double length, double hz, const Voice& v, double pitchSlide = 0) {
    // A negative start is moved to 0. The release is added to the length, so a note sounds for
    // longer than its nominal time.
    const size_t first = static_cast<size_t>(std::max(0.0, start) * s.rate);
    const size_t count = static_cast<size_t>((length + v.release) * s.rate);
    double phase = 0, lp = 0;
    // The smoothing factor of the one-pole filter. A cut-off of 3200 Hz gives about 0.37 at 44100
    // Hz; without a cut-off it is 1 and the wave passes unchanged.
    const double a = v.lowpass > 0 ? 1 - std::exp(-2 * kPi * v.lowpass / s.rate) : 1;
    for (size_t i = 0; i < count && first + i < s.data.size(); ++i) {
        const double t = static_cast<double>(i) / s.rate;
        double env = std::min(1.0, t / v.attack);
        if (v.decay > 0) env *= std::exp(-v.decay * t);
        // Past the nominal length the note falls in a straight line to zero over the release, on
        // top of any decay.
        if (t > length) env *= std::max(0.0, 1 - (t - length) / v.release);
        // Vibrato swings 5.5 times a second and grows to full depth over the first quarter second.
        // The slide is in octaves over the note's length: 110 Hz with −1.6 ends near 36 Hz.
        const double f = hz * (1 + v.vibrato * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t * 4)) *
                         std::pow(2.0, pitchSlide * t / std::max(length, 1e-3));
        // Summing the phase sample by sample keeps the wave continuous while the frequency
        // changes; computing it as frequency times time would make it jump.
        phase += f / s.rate;
        const double x = osc(v.wave, phase, v.duty);
        lp += a * (x - lp);
        s.data[first + i] += static_cast<float>(lp * env * v.gain);
    }
}

/// Filtered noise burst: `tone` 0 (dull) .. 1 (bright).
void addNoise(Samples& s, double start, double length, double gain, double tone, double decay, Rng& rng) {
    const size_t first = static_cast<size_t>(start * s.rate);
    const size_t count = static_cast<size_t>(length * s.rate);
    double lp = 0, prev = 0;
    for (size_t i = 0; i < count && first + i < s.data.size(); ++i) {
        const double t = static_cast<double>(i) / s.rate;
        const double white = rng.range(-1, 1);
        // Tone sets how fast the filter follows the noise: a factor of 0.02 at tone 0, 0.17 at 0.5
        // and 0.404 at 0.8.
        lp += (0.02 + 0.6 * tone * tone) * (white - lp);
        // Above 0.8 the difference between neighbouring samples is used instead, which removes the
        // lows and leaves a hiss. Exactly 0.8 still takes the filtered path.
        const double bright = tone > 0.8 ? white - prev : lp;
        prev = white;
        // A rise of 2 ms and then exponential decay with no release, so the decay must be steep
        // enough for the length: a hat ends at exp(−3.5), about 3 percent.
        const double env = std::min(1.0, t / 0.002) * std::exp(-decay * t);
        s.data[first + i] += static_cast<float>(bright * env * gain);
    }
}

// A sine that drops 1.6 octaves within 0.18 s, which is heard as a thud and not as a note.
void kick(Samples& s, double at) {
    Voice v{Wave::Sine, 0.5, 0.55, 0.001, 0.02, 18, 0, 0};
    addNote(s, at, 0.18, 110, v, -1.6);
}

// Noise gives the rattle, and a short 190 Hz triangle gives the body of the drum.
void snare(Samples& s, double at, Rng& rng) {
    addNoise(s, at, 0.16, 0.22, 0.6, 22, rng);
    Voice v{Wave::Triangle, 0.5, 0.12, 0.001, 0.02, 25, 0, 0};
    addNote(s, at, 0.08, 190, v);
}

void hat(Samples& s, double at, Rng& rng, double gain) {
    addNoise(s, at, 0.05, gain, 1.0, 70, rng);
}

/// A feedback echo that softens the square lead.
void echo(Samples& s, double delaySeconds, double feedback) {
    const size_t d = static_cast<size_t>(delaySeconds * s.rate);
    // Reads samples that already contain the echo, so repeats feed further repeats: with 0.22 the
    // second is about 0.05 of the original. The feedback must stay below 1 for them to die away.
    for (size_t i = d; i < s.data.size(); ++i) s.data[i] += static_cast<float>(s.data[i - d] * feedback);
}

void normalise(Samples& s, double peak) {
    float m = 0;
    for (float x : s.data) m = std::max(m, std::fabs(x));
    // A silent buffer is left as it is, which avoids dividing by zero.
    if (m <= 0) return;
    const float k = static_cast<float>(peak / m);
    for (float& x : s.data) x *= k;
}

/// Short fades so that no sound starts or ends with a click.
void fadeEdges(Samples& s, double in, double out) {
    const size_t n = s.data.size();
    // A fade is limited to the buffer's length. The first and last samples become exactly 0.
    const size_t fi = std::min(n, static_cast<size_t>(in * s.rate));
    const size_t fo = std::min(n, static_cast<size_t>(out * s.rate));
    for (size_t i = 0; i < fi; ++i) s.data[i] *= static_cast<float>(i) / fi;
    for (size_t i = 0; i < fo; ++i) s.data[n - 1 - i] *= static_cast<float>(i) / fo;
}

/// "C6", "Bb5", "F#4" → MIDI note number; "r" is a rest (−1).
int parseNote(const std::string& name) {
    if (name.empty() || name[0] == 'r') return -1;
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int note = base[name[0] - 'A'];
    size_t i = 1;
    if (i < name.size() && name[i] == 'b') {
        --note;
        ++i;
    } else if (i < name.size() && name[i] == '#') {
        ++note;
        ++i;
    }
    const int octave = std::stoi(name.substr(i));
    return 12 * (octave + 1) + note;
}

// A midi value of −1 marks a rest, which takes up time but makes no sound.
struct Note {
    int midi;
    int eighths;
};

/// "E5/2 G5/2 r/1" → notes with lengths in eighths.
std::vector<Note> parseMelody(const std::string& text) {
    std::vector<Note> out;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        const auto slash = token.find('/');
        // Each token needs its slash and a number after it, because std::stoi throws when it finds
        // no digits.
        out.push_back({parseNote(token.substr(0, slash)), std::stoi(token.substr(slash + 1))});
    }
    return out;
}

// At eight eighths per bar, the melody's lengths should add up to 8 times the number of chords.
// Both songs below have 16 chords and 128 eighths.
struct Song {
    double bpm;
    const char* melody;
    std::vector<std::vector<int>> chords;  // one chord per bar, MIDI notes (root first)
    Voice lead;
    std::uint64_t seed;
};

// The number of chords sets the length, and a melody running longer would be cut off. Each chord
// needs at least one note, since the bass reads its first.
Samples renderSong(const Song& song) {
    // A beat is a quarter note, so an eighth lasts half of 60 / bpm. At 128 bpm that is 0.234 s, a
    // bar is 1.875 s and 16 bars take 30 s.
    const double eighth = 30.0 / song.bpm;
    const double bar = eighth * 8;
    const double length = bar * static_cast<double>(song.chords.size());
    // The extra 0.4 s gives the last notes and echoes room to fade.
    Samples s = silence(length + 0.4);
    Rng rng(song.seed);
    double t = 0;
    for (const Note& n : parseMelody(song.melody)) {
        // Notes are held for 90 percent of their time, so that repeated pitches are heard as
        // separate strokes.
        if (n.midi >= 0) addNote(s, t, n.eighths * eighth * 0.9, midiToHz(n.midi), song.lead);
        t += n.eighths * eighth;
    }
    const Voice bass{Wave::Triangle, 0.5, 0.32, 0.004, 0.03, 0, 0, 0};
    const Voice arp{Wave::Square, 0.5, 0.045, 0.003, 0.03, 6, 0, 2500};
    // Semitones above the bass note for each eighth; the third and seventh jump up an octave.
    static const int bassSteps[8] = {0, 0, 12, 0, 0, 0, 12, 0};
    for (size_t b = 0; b < song.chords.size(); ++b) {
        const std::vector<int>& chord = song.chords[b];
        const double start = b * bar;
        for (int k = 0; k < 8; ++k) {
            addNote(s, start + k * eighth, eighth * 0.8, midiToHz(chord[0] - 24 + bassSteps[k]), bass);
            // Walks through the chord's notes in turn, an octave higher in the second half of the
            // bar. A three-note chord plays notes 0, 1, 2, 0 and then 1, 2, 0, 1 raised.
            const int tone = chord[static_cast<size_t>(k) % chord.size()] + (k >= 4 ? 12 : 0);
            addNote(s, start + k * eighth, eighth * 0.5, midiToHz(tone), arp);
            hat(s, start + k * eighth, rng, k % 2 ? 0.05 : 0.08);
        }
        // Kicks fall on the first and third beats and snares on the second and fourth.
        kick(s, start);
        kick(s, start + 4 * eighth);
        snare(s, start + 2 * eighth, rng);
        snare(s, start + 6 * eighth, rng);
    }
    // A delay of one and a half eighths puts the repeats between the steps of the rhythm. The echo
    // raises the level, so it must come before normalising.
    echo(s, eighth * 1.5, 0.22);
    normalise(s, 0.85);
    fadeEdges(s, 0.01, 0.3);
    return s;
}

}  // namespace

namespace {

// Writes the bytes and closes the file, checking both: a full disk may show only in the last
// write or in fclose. A partial file is removed (never anything but a regular file), so a failed
// build leaves nothing that looks made; errno tells why.
bool writeWhole(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Kept at once, because fclose may overwrite errno and hide the reason for a failed write.
    int why = errno;
    // fclose stands first in the condition so that the file is closed even when the write has
    // failed.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (!ok) {
        struct stat st;
        // lstat looks at the path itself, so a symbolic link doesn't count as a regular file and
        // stays.
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
        errno = why;
    }
    return ok;
}

}  // namespace

bool writeWav(const std::string& path, const Samples& s) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(s.data.size() * 2);
    std::vector<unsigned char> bytes;
    bytes.reserve(44 + dataBytes);
    auto text = [&](const char* t) { bytes.insert(bytes.end(), t, t + std::strlen(t)); };
    auto u32 = [&](std::uint32_t v) {
        // Shifting puts the low byte first whatever the machine's byte order, as WAV requires.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        bytes.push_back(static_cast<unsigned char>(v));
        bytes.push_back(static_cast<unsigned char>(v >> 8));
    };
    text("RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 44 header bytes − 8 = 36, plus the
    // samples.
    u32(36 + dataBytes);
    text("WAVEfmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(s.rate));
    // Bytes per second, from 2 bytes per mono sample; the next two fields are bytes per frame and
    // bits per sample.
    u32(static_cast<std::uint32_t>(s.rate) * 2);
    u16(2);
    u16(16);
    text("data");
    u32(dataBytes);
    for (float x : s.data) {
        // Clamped before scaling, so a peak above 1 flattens instead of wrapping to the opposite
        // sign. Full scale becomes 32767 or −32767.
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(x, -1.f, 1.f) * 32767.f));
        u16(static_cast<std::uint16_t>(v));
    }
    return writeWhole(path, bytes);
}

namespace {
// Given to LAME as its message callbacks, so the encoder prints nothing.
void quiet(const char*, va_list) {}
}  // namespace

bool writeMp3(const std::string& path, const Samples& s, int kbps) {
    lame_t gf = lame_init();
    if (!gf) return false;
    // Closes the encoder on every way out below, including the early failures.
    std::unique_ptr<lame_global_flags, int (*)(lame_t)> guard(gf, lame_close);
    lame_set_errorf(gf, quiet);
    lame_set_debugf(gf, quiet);
    lame_set_msgf(gf, quiet);
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_in_samplerate(gf, s.rate);
    // The same rate in and out, so LAME doesn't resample.
    lame_set_out_samplerate(gf, s.rate);
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, kbps);
    lame_set_quality(gf, 7);
    // LAME's info frame has to be filled in at the start of the file after encoding. Leaving it
    // out lets the bytes be written once, in order.
    lame_set_bWriteVbrTag(gf, 0);
    // Has to follow the settings above and precede encoding, as it checks them and prepares the
    // encoder.
    if (lame_init_params(gf) < 0) return false;
    std::vector<short> pcm(s.data.size());
    for (size_t i = 0; i < s.data.size(); ++i) {
        pcm[i] = static_cast<short>(std::lround(std::clamp(s.data[i], -1.f, 1.f) * 32767.f));
    }
    // LAME's documented worst case is 1.25 bytes per sample plus 7200; the other 16384 leave room
    // for the flush.
    std::vector<unsigned char> out(pcm.size() * 5 / 4 + 7200 + 16384);
    const int n = lame_encode_buffer(gf, pcm.data(), pcm.data(), static_cast<int>(pcm.size()), out.data(),
                                     static_cast<int>(out.size()));
    if (n < 0) return false;
    // The encoder holds back the last samples until it is flushed. Their bytes go straight after
    // the first n, and the buffer is then trimmed to the sum.
    const int tail = lame_encode_flush(gf, out.data() + n, static_cast<int>(out.size()) - n);
    if (tail < 0) return false;
    out.resize(static_cast<size_t>(n + tail));
    return writeWhole(path, out);
}

// A 1400 Hz blip that falls to about 924 Hz in 50 ms, with 12 ms of hiss to sharpen its start.
Samples soundButtonTap(int) {
    Samples s = silence(0.09);
    Voice click{Wave::Sine, 0.5, 0.7, 0.0008, 0.01, 60, 0, 0};
    addNote(s, 0, 0.05, 1400, click, -0.6);
    Rng rng(11);
    addNoise(s, 0, 0.012, 0.3, 1.0, 300, rng);
    normalise(s, 0.8);
    fadeEdges(s, 0.0005, 0.01);
    return s;
}

// Two low buzzes, the second deeper. Each pairs a square with a saw a few hertz away, 155 against
// 160, and the two beat roughly against each other.
Samples soundWrongTap(int) {
    Samples s = silence(0.36);
    Voice buzz{Wave::Square, 0.5, 0.4, 0.004, 0.03, 0, 0, 1800};
    addNote(s, 0, 0.12, 155, buzz);
    addNote(s, 0.16, 0.16, 117, buzz);
    Voice rasp{Wave::Saw, 0.5, 0.18, 0.004, 0.03, 0, 0, 1200};
    addNote(s, 0, 0.12, 160, rasp);
    addNote(s, 0.16, 0.16, 121, rasp);
    normalise(s, 0.55);
    fadeEdges(s, 0.002, 0.02);
    return s;
}

Samples soundWaterDrop(int) {
    Samples s = silence(0.45);
    Voice drop{Wave::Sine, 0.5, 0.8, 0.002, 0.03, 14, 0, 0};
    // The upward slide makes the plop: 520 Hz rises 1.4 octaves to about 1370 Hz. A smaller,
    // higher drop follows at 0.17 s.
    addNote(s, 0, 0.16, 520, drop, 1.4);
    Voice small{Wave::Sine, 0.5, 0.35, 0.002, 0.03, 20, 0, 0};
    addNote(s, 0.17, 0.1, 760, small, 1.2);
    Rng rng(12);
    addNoise(s, 0, 0.05, 0.12, 0.5, 60, rng);
    normalise(s, 0.8);
    fadeEdges(s, 0.001, 0.05);
    return s;
}

Samples soundSparkle(int) {
    Samples s = silence(0.9);
    Voice bell{Wave::Sine, 0.5, 0.35, 0.002, 0.2, 7, 0, 0};
    Voice shine{Wave::Triangle, 0.5, 0.12, 0.002, 0.2, 9, 0, 0};
    // A C major chord climbing over two octaves from C6 to G7. Notes start 55 ms apart and ring
    // for longer than that, so they overlap.
    const int notes[6] = {84, 88, 91, 96, 100, 103};
    for (int i = 0; i < 6; ++i) {
        addNote(s, i * 0.055, 0.35, midiToHz(notes[i]), bell);
        addNote(s, i * 0.055, 0.25, midiToHz(notes[i] + 12), shine);
    }
    Rng rng(13);
    for (int i = 0; i < 14; ++i) addNoise(s, rng.range(0.05, 0.6), 0.04, 0.05, 1.0, 80, rng);
    echo(s, 0.09, 0.3);
    normalise(s, 0.75);
    fadeEdges(s, 0.001, 0.15);
    return s;
}

Samples soundBomb(int) {
    Samples s = silence(1.4);
    Rng rng(14);
    // A long dull rumble carries the blast, a short bright burst marks its onset, and the sine
    // below sinks from 72 to about 31 Hz.
    addNoise(s, 0, 1.3, 0.9, 0.35, 3.2, rng);
    addNoise(s, 0, 0.25, 0.5, 0.9, 12, rng);
    Voice thump{Wave::Sine, 0.5, 0.9, 0.002, 0.1, 3.5, 0, 0};
    addNote(s, 0, 0.8, 72, thump, -1.2);
    // crackle of debris afterwards
    for (int i = 0; i < 12; ++i) addNoise(s, rng.range(0.25, 1.0), 0.03, 0.15, 0.8, 90, rng);
    normalise(s, 0.9);
    fadeEdges(s, 0.001, 0.2);
    return s;
}

// A single sine falling one octave, from 900 to 450 Hz, in 80 ms.
Samples soundTapButton(int) {
    Samples s = silence(0.12);
    Voice pop{Wave::Sine, 0.5, 0.8, 0.001, 0.02, 30, 0, 0};
    addNote(s, 0, 0.08, 900, pop, -1.0);
    normalise(s, 0.75);
    fadeEdges(s, 0.0005, 0.02);
    return s;
}

Samples musicMenu(int) {
    const int C = 60, D = 62, E = 64, F = 65, G = 67, A = 69, B = 71;
    // Chords list their root first because the bass is taken from it. The roots of all but C are
    // lowered an octave to keep the chords close together.
    const std::vector<int> Cmaj{C, E, G}, Gmaj{G - 12, B - 12, D}, Amin{A - 12, C, E},
        Fmaj{F - 12, A - 12, C};
    Song song{
        128,
        "E5/2 G5/2 C6/3 B5/1 D6/2 B5/2 G5/4 A5/2 C6/2 E6/3 D6/1 C6/2 A5/2 F5/2 G5/2 "
        "E5/2 G5/2 C6/2 E6/2 D6/3 C6/1 B5/2 G5/2 A5/2 C6/2 F6/2 E6/2 D6/6 r/2 "
        "C6/1 B5/1 A5/2 E5/2 A5/2 F5/1 G5/1 A5/2 C6/4 G5/1 A5/1 G5/2 E5/2 C5/2 D5/2 G5/2 B5/4 "
        "E5/2 G5/2 C6/3 B5/1 D6/2 B5/2 G5/4 A5/2 F5/2 G5/2 B5/2 C6/6 r/2",
        {Cmaj, Gmaj, Amin, Fmaj, Cmaj, Gmaj, Fmaj, Gmaj, Amin, Fmaj, Cmaj, Gmaj, Cmaj, Gmaj, Fmaj, Cmaj},
        Voice{Wave::Square, 0.25, 0.2, 0.006, 0.06, 0, 0.004, 3200},
        21,
    };
    return renderSong(song);
}

Samples musicLevel(int) {
    // Bb and the chords follow the scale of F major; E has no constant here and appears as 64.
    const int C = 60, D = 62, F = 65, G = 67, A = 69, Bb = 70;
    const std::vector<int> Fmaj{F - 12, A - 12, C}, Dmin{D - 12, F - 12, A - 12}, Bbmaj{Bb - 12, D, F},
        Cmaj{C - 12, 64 - 12, G - 12}, Gmin{G - 12, Bb - 12, D};
    Song song{
        140,
        "C6/1 A5/1 F5/2 A5/1 C6/1 F6/2 E6/1 D6/1 A5/2 D6/2 F6/2 D6/2 Bb5/2 F5/2 Bb5/2 C6/3 Bb5/1 A5/2 G5/2 "
        "A5/1 C6/1 F6/2 E6/1 F6/1 G6/2 F6/2 D6/2 A5/4 Bb5/2 D6/2 G6/2 F6/2 E6/4 C6/2 r/2 "
        "D6/1 E6/1 F6/2 A5/2 D6/2 D6/1 C6/1 Bb5/2 F5/4 A5/1 Bb5/1 C6/2 F6/2 C6/2 G5/2 C6/2 E6/4 "
        "F6/2 C6/2 A5/2 C6/2 D6/2 F6/2 A6/2 F6/2 G6/2 E6/2 C6/2 E6/2 F6/6 r/2",
        {Fmaj, Dmin, Bbmaj, Cmaj, Fmaj, Dmin, Gmin, Cmaj, Dmin, Bbmaj, Fmaj, Cmaj, Fmaj, Dmin, Cmaj, Fmaj},
        Voice{Wave::Square, 0.125, 0.18, 0.004, 0.05, 0, 0.005, 3600},
        22,
    };
    return renderSong(song);
}

Samples soundCheer(int index) {
    // Out-of-range indexes are clamped to 1 to 15. The remainder by 3 picks the fanfare and the
    // quotient its key: index 8 gives i = 7, pattern 1 and root 64.
    const int i = std::clamp(index, 1, 15) - 1;
    const int pattern = i % 3;
    static const int keys[5] = {0, 2, 4, 5, 7};
    const int root = 60 + keys[i / 3];
    Samples s = silence(2.2);
    Rng rng(100 + static_cast<std::uint64_t>(i));
    // the crowd: swelling filtered noise with whistles
    const double crowd = 0.25 + 0.1 * (i % 4);
    // Six bursts of 1.2 s start a quarter second apart, so they pile up into a swell. The last
    // would end at 2.45 s and is cut at the buffer's end.
    for (int k = 0; k < 6; ++k) addNoise(s, k * 0.25, 1.2, crowd * 0.35, 0.45 + 0.05 * (i % 3), 1.6, rng);
    Voice whistle{Wave::Sine, 0.5, 0.1, 0.03, 0.1, 0, 0.01, 0};
    for (int k = 0; k < 2 + i % 3; ++k)
        addNote(s, rng.range(0.3, 1.2), 0.35, rng.range(1600, 2600), whistle, 0.5);
    // the fanfare
    Voice brass{Wave::Saw, 0.5, 0.2, 0.02, 0.12, 0, 0.006, 2400};
    Voice bright{Wave::Square, 0.3, 0.08, 0.02, 0.12, 0, 0.006, 3000};
    // Doubles each note with a quieter square wave an octave higher.
    auto play = [&](double at, double len, int midi) {
        addNote(s, at, len, midiToHz(midi), brass);
        addNote(s, at, len, midiToHz(midi + 12), bright);
    };
    const double step = 0.11 + 0.01 * (i % 5);
    // Each pattern has a short lead-in and a held four-note chord starting on the next step. At
    // step 0.14 the first pattern's chord enters at 0.28 s.
    if (pattern == 0) {
        play(0, step * 0.8, root + 7);
        play(step, step * 0.8, root + 7);
        for (int n : {0, 4, 7, 12}) play(step * 2, 1.0, root + n);
    } else if (pattern == 1) {
        const int run[4] = {0, 4, 7, 12};
        for (int k = 0; k < 4; ++k) play(k * step, step * 0.9, root + run[k]);
        for (int n : {4, 7, 12, 16}) play(step * 4, 0.9, root + n);
    } else {
        for (int k = 0; k < 3; ++k) play(k * step, step * 0.7, root + 7);
        // This chord is built on the fourth above the root: root 60 gives 65, 69, 72 and 77.
        for (int n : {5, 9, 12, 17}) play(step * 3, 1.0, root + n);
    }
    normalise(s, 0.85);
    fadeEdges(s, 0.005, 0.4);
    return s;
}

}  // namespace assetgen
