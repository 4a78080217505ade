#pragma once

#include <string>

#include "Platform/storage/Device.hpp"

namespace zova {

struct NUVApplicationAdditions {
    // The root of the app's folder layout.
    static std::string applicationDocumentsDirectoryPath();
    static platform::Device::LayoutDirection userInterfaceLayoutDirection();
    // Either landscape side. Asked on the main thread.
    static bool isOrientationLandscape();
};

struct NUVScreenAdditions {
    // Scale 2.0 or more, worked out once per process.
    static bool isHighScaleDisplay();
};

}  // namespace zova
