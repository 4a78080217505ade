#pragma once
// The camera, as Linux has none: captures are canned files, image or movie by their content
// type. Tests queue them (taken first, each once); for the demo the image and movie files of the
// folder ZOVA_CAMERA_DIR (or a test's) are taken in turn by name, over and over (the first 500
// entries read). Without either the camera is unavailable. A capture is handed over where the file
// lies: nothing is copied. Any thread.

#include <cstddef>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"

namespace platform {

class CameraStandIn {
public:
    static constexpr const char* DemoFolderSetting = "ZOVA_CAMERA_DIR";
    static constexpr std::size_t DemoFolderLimit = 500;
    static constexpr const char* ErrorDomain = "platform.camera";
    // The file is missing, or neither an image nor a movie by its extension.
    static constexpr int ErrorNotACapture = 1;

    enum class Kind { Photo, Movie };
    struct Capture {
        std::string path;
        Kind kind = Kind::Photo;
    };

    [[nodiscard]] static bool enqueue(const std::string& path, Error* error = nullptr);
    static std::size_t queuedCount();
    static bool isAvailable();
    // The next capture: a queued one, else the demo folder's next; none when unavailable.
    static std::optional<Capture> takeCapture();

    // Replaces the setting (none: the setting's again).
    static void setDemoFolder(std::optional<std::string> folder);
    // Nothing queued, the demo folder's turn back at its first file, the setting's folder.
    static void reset();
};

}  // namespace platform
