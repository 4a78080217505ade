#include "Platform/foundation/UUID.hpp"

#include <openssl/rand.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cctype>
#include <random>

#include "Platform/foundation/Encoding.hpp"

namespace platform {

namespace {

// Random bytes are drawn from the library's generator in blocks: one call per UUID costs more than
// the rest of making an event record. A forked child discards what its parent had drawn.
std::atomic<unsigned> forkGeneration{0};

void fillRandom(std::uint8_t* out, std::size_t count) {
    static std::once_flag atfork;
    std::call_once(atfork, [] { pthread_atfork(nullptr, nullptr, [] { forkGeneration.fetch_add(1); }); });
    struct Pool {
        std::array<std::uint8_t, 4096> bytes{};
        std::size_t used = 4096;
        unsigned generation = 0;
    };
    thread_local Pool pool;
    if (pool.generation != forkGeneration.load()) {
        pool.used = pool.bytes.size();
        pool.generation = forkGeneration.load();
    }
    while (count > 0) {
        if (pool.used == pool.bytes.size()) {
            if (RAND_bytes(pool.bytes.data(), static_cast<int>(pool.bytes.size())) != 1) {
                // The system's entropy source as a fallback when the library's generator cannot seed.
                std::random_device device;
                for (auto& b : pool.bytes) b = static_cast<std::uint8_t>(device());
            }
            pool.used = 0;
        }
        std::size_t take = std::min(count, pool.bytes.size() - pool.used);
        std::copy_n(pool.bytes.data() + pool.used, take, out);
        // Drawn bytes are not kept around for the next caller to see.
        std::fill_n(pool.bytes.data() + pool.used, take, std::uint8_t{0});
        pool.used += take;
        out += take;
        count -= take;
    }
}

}  // namespace

UUID::UUID() {
    fillRandom(bytes_.data(), bytes_.size());
    bytes_[6] = static_cast<std::uint8_t>((bytes_[6] & 0x0F) | 0x40);  // version 4
    bytes_[8] = static_cast<std::uint8_t>((bytes_[8] & 0x3F) | 0x80);  // RFC 4122 variant
}

std::optional<UUID> UUID::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash != (text[i] == '-')) return std::nullopt;
        if (!dash) digits.push_back(text[i]);
    }
    auto bytes = Hex::decode(digits);
    if (!bytes) return std::nullopt;
    std::array<std::uint8_t, 16> raw{};
    std::copy(bytes->begin(), bytes->end(), raw.begin());
    return UUID(raw);
}

std::string UUID::uuidString() const {
    std::string hex = Hex::encode(Data(bytes_.begin(), bytes_.end()));
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20);
}

}  // namespace platform
