#include "Platform/runtime/Random.hpp"

#include <cmath>
#include <limits>
#include <mutex>
#include <random>

namespace platform {

namespace {

std::mutex& randomLock() {
    static std::mutex lock;
    return lock;
}

// splitmix64: a small generator whose every seed gives a full-period, well-mixed sequence.
std::uint64_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t systemDraw() {
    static std::random_device device;
    return (std::uint64_t(device()) << 32) ^ std::uint64_t(device());
}

}  // namespace

Random& Random::shared() {
    static Random random;
    return random;
}

void Random::seed(std::uint64_t seed) {
    std::lock_guard guard(randomLock());
    state_ = seed;
    seeded_ = true;
}

void Random::useSystemSource() {
    std::lock_guard guard(randomLock());
    seeded_ = false;
}

bool Random::isSeeded() const {
    std::lock_guard guard(randomLock());
    return seeded_;
}

std::uint64_t Random::next() {
    std::lock_guard guard(randomLock());
    return seeded_ ? splitmix(state_) : systemDraw();
}

std::uint64_t Random::below(std::uint64_t n) {
    if (n <= 1) return 0;
    // Draws at or above the largest multiple of n would favour the low values; they are redrawn.
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % n;
    for (;;) {
        std::uint64_t draw = next();
        if (draw < limit) return draw % n;
    }
}

double Random::inClosedRange(double low, double high) {
    if (!(high > low) || !std::isfinite(low) || !std::isfinite(high)) return low;
    // 53 random bits over 2^53 - 1 reach both ends.
    constexpr std::uint64_t top = (std::uint64_t(1) << 53) - 1;
    double unit = double(next() >> 11) / double(top);
    double value = low + (high - low) * unit;
    return value > high ? high : value;
}

}  // namespace platform
