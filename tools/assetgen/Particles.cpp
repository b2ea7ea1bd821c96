/*
 * Builds three particle emitter descriptions as XML property list text and returns them as
 * strings, leaving the writing of files to the caller. Each public function states its settings as
 * key and value pairs, and join appends the eight colour channels that colors names. The finished
 * list goes through plist, where the C++ type of a value decides which XML element it becomes.
 * There is no shared state, so the functions can be called in any order and return the same text
 * each time.
 */
#include "tools/assetgen/Particles.hpp"

#include <cstdio>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace assetgen {

namespace {

using Value = std::variant<int, double, bool, std::string>;
using Entries = std::vector<std::pair<const char*, Value>>;

// Entries come out in list order, and a key given twice would be written twice. Keys and strings
// go in unescaped, so they must not contain characters such as & or <.
std::string plist(const Entries& entries) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : entries) {
        out += "    <key>" + std::string(key) + "</key>\n    ";
        // The literal's type matters: 60 becomes an integer element, while 90.0 becomes the real
        // 90.0000. Dropping the decimal point from a setting therefore changes its element, not
        // just its look.
        if (const int* i = std::get_if<int>(&value)) {
            out += "<integer>" + std::to_string(*i) + "</integer>\n";
        } else if (const double* d = std::get_if<double>(&value)) {
            // Four decimals are plenty for these settings; the longest here, 720.0000, takes 8 of
            // the 32 characters.
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.4f", *d);
            out += "<real>" + std::string(buf) + "</real>\n";
        } else if (const bool* b = std::get_if<bool>(&value)) {
            out += *b ? "<true/>\n" : "<false/>\n";
        } else {
            // Texture names are wrapped in std::string by the callers, because a bare literal is a
            // pointer and older language rules let the variant turn it into a bool.
            out += "<string>" + std::get<std::string>(value) + "</string>\n";
        }
    }
    return out + "</dict>\n</plist>\n";
}

// The start colour comes first, then the finish colour, each as red, green, blue and alpha from 0
// to 1. All eight are doubles, so a swapped pair still compiles.
Entries colors(double r0, double g0, double b0, double a0, double r1, double g1, double b1, double a1) {
    return {{"startColorRed", r0},   {"startColorGreen", g0}, {"startColorBlue", b0},
            {"startColorAlpha", a0}, {"finishColorRed", r1},  {"finishColorGreen", g1},
            {"finishColorBlue", b1}, {"finishColorAlpha", a1}};
}

// Takes the first list by value and grows that copy. Keys are copied as bare pointers, so they
// must outlive the list, as string literals do.
Entries join(Entries a, const Entries& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// 200 particles a second for 0.3 s makes 60, exactly the cap, and the shortest life of 0.4 s
// outlasts the emission, so the whole burst is visible together.
std::string particleStarBurst() {
    return plist(join(
        {
            {"maxParticles", 60},
            {"duration", 0.3},
            {"particleLifespan", 0.6},
            {"particleLifespanVariance", 0.2},
            {"angle", 90.0},
            {"angleVariance", 180.0},
            {"speed", 190.0},
            {"speedVariance", 70.0},
            {"gravityx", 0.0},
            {"gravityy", -220.0},
            {"sourcePositionVariancex", 8.0},
            {"sourcePositionVariancey", 8.0},
            {"startParticleSize", 34.0},
            {"startParticleSizeVariance", 12.0},
            {"finishParticleSize", 6.0},
            {"rotationStart", 0.0},
            {"rotationEnd", 270.0},
            {"emissionRate", 200.0},
            {"textureFileName", std::string("particle_star.png")},
            {"blendAdditive", true},
        },
        colors(1.0, 1.0, 0.85, 1.0, 1.0, 0.8, 0.2, 0.0)));
}

// The cap again equals rate times duration, 300 × 0.3 = 90. Blending is not additive because the
// dark finish colour could then only brighten what lies behind it.
std::string particleBombSmoke() {
    // a fireball that bursts out, swells and rises as grey smoke: the puffs start in their
    // picture's own flame colours and darken as they fade
    return plist(join(
        {
            {"maxParticles", 90},
            {"duration", 0.3},
            {"particleLifespan", 0.8},
            {"particleLifespanVariance", 0.3},
            {"angle", 90.0},
            {"angleVariance", 180.0},
            {"speed", 170.0},
            {"speedVariance", 70.0},
            {"gravityx", 0.0},
            {"gravityy", 50.0},
            {"sourcePositionVariancex", 18.0},
            {"sourcePositionVariancey", 18.0},
            {"startParticleSize", 70.0},
            {"startParticleSizeVariance", 24.0},
            {"finishParticleSize", 130.0},
            {"rotationStart", 0.0},
            {"rotationEnd", 120.0},
            {"emissionRate", 300.0},
            {"textureFileName", std::string("particle_fire.png")},
            {"blendAdditive", false},
        },
        colors(1.0, 1.0, 1.0, 1.0, 0.32, 0.3, 0.3, 0.0)));
}

// The position variances are half of 1024 and 768, so an emitter in the middle covers the screen.
// About 270 pieces are emitted in 3 s, but lives of 2 to 4 s mean some have gone by then, which
// keeps the living count under 260.
std::string particleConfetti() {
    return plist(join(
        {
            {"maxParticles", 260},
            {"duration", 3.0},
            {"particleLifespan", 3.0},
            {"particleLifespanVariance", 1.0},
            {"angle", 270.0},
            {"angleVariance", 25.0},
            {"speed", 90.0},
            {"speedVariance", 40.0},
            {"gravityx", 0.0},
            {"gravityy", -60.0},
            {"sourcePositionVariancex", 512.0},
            {"sourcePositionVariancey", 384.0},
            {"startParticleSize", 42.0},
            {"startParticleSizeVariance", 12.0},
            {"finishParticleSize", 30.0},
            {"rotationStart", 0.0},
            {"rotationEnd", 720.0},
            {"emissionRate", 90.0},
            {"textureFileName", std::string("particle_confetti.png")},
            {"blendAdditive", false},
        },
        colors(1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.0)));
}

}  // namespace assetgen
