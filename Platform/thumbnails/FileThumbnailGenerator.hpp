#pragma once
// Thumbnails of files, told apart by their first bytes: PNG, JPEG and GIF images through the
// toolkit's image source, PDFs by their first page, movies by their picture at 1 s (libav through
// the asset image generator). The picture is fitted inside size x scale pixels, keeping its
// aspect, and carries the request's scale. Anything else, a file that cannot be read or decoded,
// and a request without a size, scale or the thumbnail type get one error of the domain
// "platform.thumbnails". Work and completions run on the generator's serial queue, one request
// after the other. Usable on any thread.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "Platform/foundation/Error.hpp"
#include "Platform/thumbnails/ThumbnailRepresentation.hpp"
#include "Platform/thumbnails/ThumbnailRequest.hpp"

namespace platform {

class DispatchQueue;

class FileThumbnailGenerator {
public:
    static constexpr const char* ErrorDomain = "platform.thumbnails";
    enum ErrorCode : std::int64_t {
        Unsupported = 1,  // not a kind of file that has a thumbnail
        Unreadable = 2,   // missing, unreadable, damaged, or too large to read
        BadRequest = 3,   // no size, no scale, more than MaximumPixels on a side, or no thumbnail type
    };
    static constexpr double MaximumPixels = 4096;
    // Images are read whole; beyond this they are refused.
    static constexpr std::uintmax_t MaximumImageBytes = 256u << 20;
    // The movie's picture is the one at this time (its last one for a shorter movie).
    static constexpr double MovieSeconds = 1;

    using Completion = std::function<void(std::optional<ThumbnailRepresentation> thumbnail, std::optional<Error> error)>;

    static FileThumbnailGenerator& shared();
    std::string_view className() const { return "FileThumbnailGenerator"; }
    const std::shared_ptr<DispatchQueue>& queue() const { return queue_; }

    void generateBestRepresentation(ThumbnailRequest request, Completion completion);

private:
    FileThumbnailGenerator();
    std::shared_ptr<DispatchQueue> queue_;
};

}  // namespace platform
