/*
 * Turns a file into one picture scaled to fit the requested pixel box. Each request goes through
 * the serial queue, where thumbnailOf checks it, reads the file's first bytes and takes the image,
 * PDF or movie path. Whichever path runs, the picture ends up with the request's scale, and a
 * failure found on the way reaches the same completion as an error. Requests wait for one another,
 * so a slow file delays those behind it.
 */
#include "Platform/thumbnails/FileThumbnailGenerator.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/thumbnails/AssetImageGenerator.hpp"
#include "Platform/pdf/PDFDocument.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/images/ImageSource.hpp"

namespace platform {

namespace {

Error thumbnailError(FileThumbnailGenerator::ErrorCode code, const std::string& text) {
    return makeError(FileThumbnailGenerator::ErrorDomain, code, text);
}

enum class FileKind { Image, PDF, Other };

// Takes up to eight bytes; a shorter head just matches fewer signatures, and an empty one is
// Other.
FileKind kindOf(const std::string& head) {
    static const char png[] = "\x89PNG\r\n\x1a\n";
    if (head.starts_with(std::string_view(png, 8)) || head.starts_with("\xFF\xD8\xFF") || head.starts_with("GIF87a") ||
        head.starts_with("GIF89a"))
        return FileKind::Image;
    if (head.starts_with("%PDF-")) return FileKind::PDF;
    // Movies have no signature here: whatever is not recognised goes to the movie decoder, which
    // finds out whether it is one.
    return FileKind::Other;
}

// The whole pixels of `natural` fitted inside `box`, keeping the aspect.
Size fitted(Size natural, Size box) {
    // The tighter side decides: 4000 x 3000 in a 200 x 200 box gives min(0.05, 0.067), so 200 x
    // 150. A small picture is enlarged, since the factor may exceed 1. Both natural sides must be
    // above zero, as they are divisors.
    const double fit = std::min(box.width / natural.width, box.height / natural.height);
    // The floor of 1 keeps thin pictures drawable: 10000 x 10 in 100 x 100 would otherwise round
    // to a height of 0.
    return Size{std::max(1.0, std::round(natural.width * fit)), std::max(1.0, std::round(natural.height * fit))};
}

// Works in pixels and sets the scale last. A picture that already has the right size is not
// resampled, and a failed scaling gives null, which thumbnailOf turns into an error.
std::shared_ptr<Image> fittedImage(const Image& image, Size box, double scale) {
    const Size pixels = fitted(Size{double(image.width()), double(image.height())}, box);
    auto scaled = pixels.width == image.width() && pixels.height == image.height()
                      ? image.withScale(1)
                      : image.scaledTo(static_cast<std::uint32_t>(pixels.width), static_cast<std::uint32_t>(pixels.height));
    return scaled ? scaled->withScale(scale) : nullptr;
}

std::optional<ThumbnailRepresentation> thumbnailOf(const ThumbnailRequest& request, Error* error) {
    auto fail = [error](FileThumbnailGenerator::ErrorCode code, const std::string& text) -> std::optional<ThumbnailRepresentation> {
        if (error) *error = thumbnailError(code, text);
        return std::nullopt;
    };
    const Size box{request.size.width * request.scale, request.size.height * request.scale};
    // Testing for "not above zero" also refuses NaN, which fails every comparison. The types are a
    // bit mask, so other bits may be set beside Thumbnail.
    if (!(request.size.width > 0 && request.size.height > 0 && request.scale > 0) || !(request.representationTypes & ThumbnailRequest::Thumbnail))
        return fail(FileThumbnailGenerator::BadRequest, "A thumbnail needs a size, a scale and the thumbnail type");
    // The limit applies to pixels, not points: 2000 points at scale 3 is 6000 and is refused,
    // while exactly 4096 passes.
    if (box.width > FileThumbnailGenerator::MaximumPixels || box.height > FileThumbnailGenerator::MaximumPixels)
        return fail(FileThumbnailGenerator::BadRequest, "A thumbnail that large is not made");
    const std::string path = request.fileURL.path();
    const std::string name = request.fileURL.lastPathComponent();
    std::error_code failed;
    // With the error code passed in, a missing path gives false instead of throwing; directories
    // give false too.
    if (!request.fileURL.isFileURL() || !std::filesystem::is_regular_file(path, failed))
        return fail(FileThumbnailGenerator::Unreadable, "No file at " + path);
    std::string head(8, '\0');
    {
        std::ifstream file(path, std::ios::binary);
        if (!file) return fail(FileThumbnailGenerator::Unreadable, "Cannot read " + name);
        file.read(head.data(), static_cast<std::streamsize>(head.size()));
        // Cut to the bytes actually read, so a file shorter than eight bytes is not compared with
        // padding.
        head.resize(static_cast<std::size_t>(file.gcount()));
    }

    ThumbnailRepresentation made;
    switch (kindOf(head)) {
        case FileKind::Image: {
            // Checked before the file is read into memory. If the size cannot be found, file_size
            // returns the largest value, so that case is refused here as well.
            if (std::filesystem::file_size(path, failed) > FileThumbnailGenerator::MaximumImageBytes)
                return fail(FileThumbnailGenerator::Unreadable, name + " is too large to read");
            auto bytes = readFile(path);
            auto source = bytes ? ImageSource::withData(*bytes) : nullptr;
            // An animated GIF is represented by its first frame.
            auto first = source && source->count() > 0 ? source->imageAtIndex(0) : nullptr;
            if (!first || !first->hasBitmap()) return fail(FileThumbnailGenerator::Unreadable, name + " is a damaged image");
            made.image = fittedImage(*first, box, request.scale);
            break;
        }
        case FileKind::PDF: {
            Error opening;
            auto document = PDFDocument::open(request.fileURL, &opening);
            const Size page = document ? document->pageSize(0) : Size{};
            if (!document || page.width <= 0 || page.height <= 0)
                return fail(FileThumbnailGenerator::Unreadable, opening.localizedDescription());
            const Size pixels = fitted(page, box);
            // Back to points, because the renderer is given the scale separately. A 612 x 792 page
            // in a 400 x 400 pixel box becomes 309 x 400 pixels, which at scale 2 is 154.5 x 200
            // points, drawn at 154.5 / 612, about 0.25.
            const Size points{pixels.width / request.scale, pixels.height / request.scale};
            made.image = ImageRenderer(points, request.scale, true).image([&](GraphicsContext& context) {
                (void)document->drawPage(0, context, points.width / page.width);
            });
            break;
        }
        case FileKind::Other: {
            auto generator = AssetImageGenerator::make(MediaAsset::make(request.fileURL));
            Error decoding;
            // Time is counted in 600ths of a second, so 1 s is 600 / 600.
            auto picture = generator->copyImage(MediaTime::make(static_cast<std::int64_t>(FileThumbnailGenerator::MovieSeconds * 600), 600),
                                                nullptr, &decoding);
            if (!picture) {
                // A file libav cannot open, or one without video, is not a movie at all.
                const bool notAMovie = decoding.code == MediaError::Unsupported || decoding.code == MediaError::NotFound;
                return fail(notAMovie ? FileThumbnailGenerator::Unsupported : FileThumbnailGenerator::Unreadable,
                            notAMovie ? name + " has no thumbnail" : name + " is a damaged movie");
            }
            made.image = fittedImage(*picture, box, request.scale);
            break;
        }
    }
    // Catches a scaling or drawing step that gave no image, so a returned representation has one.
    if (!made.image) return fail(FileThumbnailGenerator::Unreadable, "No thumbnail could be drawn for " + name);
    return made;
}

}  // namespace

FileThumbnailGenerator& FileThumbnailGenerator::shared() {
    // Never deleted, so the generator and its queue stay usable while other statics are destroyed
    // at exit.
    static auto* generator = new FileThumbnailGenerator();
    return *generator;
}

FileThumbnailGenerator::FileThumbnailGenerator() : queue_(DispatchQueue::serial("platform.thumbnails.FileThumbnailGenerator")) {}

// The completion must hold a function, as it is called unchecked. It receives either a thumbnail
// or an error, never both, and runs on the queue, so a caller that updates views must first move
// to the main thread.
void FileThumbnailGenerator::generateBestRepresentation(ThumbnailRequest request, Completion completion) {
    queue_->async([request = std::move(request), completion = std::move(completion)] {
        Error error;
        auto thumbnail = thumbnailOf(request, &error);
        if (thumbnail) completion(std::move(thumbnail), std::nullopt);
        else completion(std::nullopt, error);
    });
}

}  // namespace platform
