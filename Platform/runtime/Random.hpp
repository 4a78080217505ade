#pragma once
// The process's source of random numbers: the system's entropy source by default; a test seeds it
// so that whatever draws from it repeats. Uniform integers come by rejection, so no value below
// `n` is favoured. Safe on any thread.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

class Random {
public:
    static Random& shared();

    // From now on a fixed sequence for `seed`.
    void seed(std::uint64_t seed);
    // Back to the system source.
    void useSystemSource();
    bool isSeeded() const;

    // Uniform in 0 to n - 1; 0 when n is 0.
    std::uint64_t below(std::uint64_t n);
    // Uniform in the closed range [low, high]; `low` when the range is empty or not a number.
    double inClosedRange(double low, double high);
    // True with probability one half.
    bool coinFlip() { return below(2) == 1; }

    // Fisher-Yates: every order equally likely.
    template <class T>
    void shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i) {
            auto j = static_cast<std::size_t>(below(i));
            using std::swap;
            swap(items[i - 1], items[j]);
        }
    }

    Random(const Random&) = delete;
    Random& operator=(const Random&) = delete;

private:
    Random() = default;
    std::uint64_t next();

    mutable std::uint64_t state_ = 0;
    bool seeded_ = false;
};

}  // namespace platform
