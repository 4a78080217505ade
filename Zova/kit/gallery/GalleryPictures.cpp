/*
 * Puts a generated two-colour checker where the image fetcher looks for a picture. The form that
 * takes a kind and an id only asks the fetcher for the path, and does nothing when there is none;
 * the path form makes the folder, paints the pixels and writes a PNG. The results of making the
 * folder and of writing are dropped, so a failure is not reported.
 */
#include "Zova/kit/gallery/GalleryPictures.hpp"

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"

namespace zova {

void writeGalleryPicture(std::int64_t kind, std::int64_t id, std::uint32_t top, std::uint32_t bottom) {
    auto path = NUVNetworkImageFetcher::sharedInstance().imagePathForType(kind, id);
    if (path) writeGalleryPictureAt(*path, top, bottom);
}

void writeGalleryPictureAt(const std::string& path, std::uint32_t top, std::uint32_t bottom) {
    if (auto slash = path.rfind('/'); slash != std::string::npos && slash > 0)
        (void)platform::FileManager::defaultManager().createDirectory(path.substr(0, slash), true);
    constexpr std::uint32_t width = 360, height = 480;
    platform::Data pixels(width * height * 4, 0);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            // Cells are 120 wide and 60 high, three across and eight down: x 130, y 70 gives 1 + 1
            // = 2, which is even, so the pixel takes top.
            const std::uint32_t colour = (y / 60 + x / 120) % 2 ? bottom : top;
            auto* pixel = &pixels[(y * width + x) * 4];
            for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>((colour >> (16 - 8 * c)) & 0xFF);
            pixel[3] = 255;
        }
    if (auto png = platform::Image::withPixels(width, height, std::move(pixels))->pngData())
        (void)platform::writeFileAtomically(path, *png, 0600);
}

}  // namespace zova
