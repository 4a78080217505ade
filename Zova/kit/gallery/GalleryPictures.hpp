#pragma once

#include <cstdint>
#include <string>

namespace zova {

// A picture in two colours (a checker of bands) written where the image fetcher keeps the picture
// of that kind and item, so that a catalogue screen shows it without a download.
void writeGalleryPicture(std::int64_t kind, std::int64_t id, std::uint32_t top, std::uint32_t bottom);
// The same picture at a file path of the caller's (its folder made, private, when missing).
void writeGalleryPictureAt(const std::string& path, std::uint32_t top, std::uint32_t bottom);

}  // namespace zova
