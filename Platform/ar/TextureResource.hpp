#pragma once
// A texture read from a file: the file's path and its bytes' count. A plain value, any thread.
// Decoding is the renderer's business; loading only proves the file is there and readable.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
class URL;
}  // namespace platform

namespace platform::ar {

struct TextureResource {
    // Larger files are refused rather than read.
    static constexpr std::uint64_t MaximumBytes = 64ull * 1024 * 1024;

    std::string path;
    std::uint64_t byteCount = 0;

    // Nothing (and one log line) for a URL that is not a file URL or a file that cannot be read,
    // is empty or is too large.
    [[nodiscard]] static std::optional<TextureResource> load(const URL& fileURL);

    bool operator==(const TextureResource&) const = default;
};

}  // namespace platform::ar
