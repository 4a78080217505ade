#pragma once
// The user's accessibility settings, as a profile carries them and tests set them. A plain value.

namespace platform {

struct AccessibilitySettings {
    bool screenReaderRunning = false;
    bool reduceMotion = false;
    bool boldText = false;
    bool buttonShapes = false;
    bool preferCrossFadeTransitions = false;
    bool videoAutoplay = true;
    bool switchControlRunning = false;
    bool speakSelection = false;
    bool speakScreen = false;
    bool reduceTransparency = false;
    bool monoAudio = false;
    bool grayscale = false;
    bool invertColors = false;
    bool guidedAccess = false;
    bool darkerSystemColors = false;
    bool closedCaptioning = false;

    bool operator==(const AccessibilitySettings&) const = default;
};

}  // namespace platform
