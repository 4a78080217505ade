/*
 * Answers small questions about the app's folder, layout direction, orientation and screen scale
 * by asking the platform's container and current device.
 */
#include "Zova/foundation/NUVApplicationAdditions.hpp"

#include "Platform/storage/AppContainer.hpp"

namespace zova {

std::string NUVApplicationAdditions::applicationDocumentsDirectoryPath() {
    return platform::AppContainer::documentsPath();
}

platform::Device::LayoutDirection NUVApplicationAdditions::userInterfaceLayoutDirection() {
    return platform::Device::current().layoutDirection();
}

bool NUVApplicationAdditions::isOrientationLandscape() {
    auto orientation = platform::Device::current().orientation();
    return orientation == platform::Device::Orientation::LandscapeLeft ||
           orientation == platform::Device::Orientation::LandscapeRight;
}

bool NUVScreenAdditions::isHighScaleDisplay() {
    // The static is set on the first call and kept, so a scale that changes later is not noticed.
    static const bool high = platform::Device::current().mainScreenScale() >= 2.0;
    return high;
}

}  // namespace zova
