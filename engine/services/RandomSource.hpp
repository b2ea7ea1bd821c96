#pragma once
#include <cstdint>
#include <memory>
#include <random>

namespace engine {

/// Uniform 32-bit random values.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual std::uint32_t next32() = 0;
};

/// The operating system's cryptographic source (getrandom).
class OsRandomSource : public RandomSource {
public:
    std::uint32_t next32() override;
};

/// A seeded, repeatable generator (tests, sim).
class SeededRandomSource : public RandomSource {
public:
    explicit SeededRandomSource(std::uint32_t seed) : m_gen(seed) {}
    std::uint32_t next32() override { return static_cast<std::uint32_t>(m_gen()); }

private:
    std::mt19937 m_gen;
};

}  // namespace engine
