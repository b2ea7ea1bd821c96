#pragma once
#include <cstdint>
#include <string>

namespace assetgen {

/// A small seeded generator (splitmix64) so that every run draws the same pictures and sounds.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    /// Seeded from a name (FNV-1a), so each asset has its own fixed sequence.
    explicit Rng(const std::string& name) : m_state(hashName(name)) {}

    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    /// Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    /// Uniform in [lo, hi).
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    /// Uniform integer in [lo, hi].
    int pick(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }

    static std::uint64_t hashName(const std::string& name) {
        std::uint64_t h = 1469598103934665603ull;
        for (unsigned char c : name) {
            h ^= c;
            h *= 1099511628211ull;
        }
        return h;
    }

private:
    std::uint64_t m_state;
};

}  // namespace assetgen
