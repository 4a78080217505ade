#pragma once
// The top level of an ISO media file: where its boxes lie, its movie box read (bounded), and the
// rewrite that puts an edited movie box before or after the media data, moving the chunk offsets
// with it. The media data is copied as it is, never read into memory.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/media/iso/IsoMovie.hpp"

namespace platform {

class IsoFile {
public:
    static constexpr std::size_t MaximumTopLevelBoxes = 4096;
    static constexpr std::uint64_t MaximumMovieBoxSize = 64u << 20;

    struct Entry {
        std::string type;
        std::uint64_t offset = 0;
        std::uint64_t size = 0;  // header included
    };
    // Reads `size` bytes at `offset` into `into`; false when they are not there.
    using ReadAt = std::function<bool(std::uint64_t offset, std::uint8_t* into, std::size_t size)>;

    static std::optional<std::vector<Entry>> scan(const ReadAt& read, std::uint64_t fileSize, std::string* error = nullptr);
    // The first movie box.
    static std::optional<IsoMovie> readMovie(const ReadAt& read, std::uint64_t fileSize, std::string* error = nullptr);
    static std::optional<IsoMovie> readMovie(const std::string& path, std::string* error = nullptr);

    // Writes `source` (one file with one media data box) to the descriptor `destination` with
    // `movie` in place of its movie box: the file type box, then the movie and the media data in
    // the order asked, free space dropped.
    static bool rewrite(int source, int destination, const IsoMovie& movie, bool movieFirst, std::string* error = nullptr);
};

}  // namespace platform
