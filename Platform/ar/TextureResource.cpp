/*
 * Checks that a file URL names a readable, non-empty regular file within the size limit, and
 * returns its path and size without reading its contents. The checks share one failure exit, so
 * each refusal logs a single line.
 */
#include "Platform/ar/TextureResource.hpp"

#include <filesystem>
#include <fstream>

#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/Log.hpp"

namespace platform::ar {

std::optional<TextureResource> TextureResource::load(const URL& fileURL) {
    if (!fileURL.isFileURL()) {
        Log::error("ar", "texture not loaded: " + fileURL.absoluteString() + " is not a file URL");
        return std::nullopt;
    }
    std::string path = fileURL.path();
    std::error_code error;
    const char* problem = nullptr;
    std::uintmax_t size = 0;
    if (!std::filesystem::is_regular_file(path, error)) {
        // The order matters: the size is set only once the path is known to be a regular file.
        problem = "is not a file";
    } else if (size = std::filesystem::file_size(path, error); error || !std::ifstream(path, std::ios::binary)) {
        problem = "cannot be read";
    } else if (size == 0) {
        problem = "is empty";
    } else if (size > MaximumBytes) {
        problem = "is too large";
    }
    if (problem) {
        Log::error("ar", "texture not loaded: " + path + " " + problem);
        return std::nullopt;
    }
    return TextureResource{path, size};
}

}  // namespace platform::ar
