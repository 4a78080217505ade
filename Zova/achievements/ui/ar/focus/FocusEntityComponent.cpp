/*
 * Holds the two process-wide presets in lazily filled slots behind one mutex. A read fills its
 * slot if it is empty and hands out a copy, so a later replacement reaches later reads but not
 * components already handed out. The square mesh sits outside that lock, in its own static.
 */
#include "Zova/achievements/ui/ar/focus/FocusEntityComponent.hpp"

#include <mutex>
#include <optional>

#include "Platform/ui/core/SystemColor.hpp"
#include "Zova/achievements/ui/ar/ARMaterialColor.hpp"

namespace zova {

namespace {

// Each preset is made under the lock the first time it is read, and kept until replaced.
struct FocusPresets {
    std::mutex mutex;
    // Empty means not yet made; a preset set before the first read keeps the built-in one from
    // ever being built.
    std::optional<FocusEntityComponent> classic;
    std::optional<FocusEntityComponent> colored;

    static FocusPresets& shared() {
        static FocusPresets presets;
        return presets;
    }
};

FocusEntityComponent makeClassic() {
    return FocusEntityComponent(FocusEntityComponent::Classic{platform::SystemColor::systemYellow()});
}

// Runs with the presets' mutex held, which is not recursive: calling classic() or colored() from
// here would deadlock. squareMesh() does not take that mutex.
FocusEntityComponent makeColored() {
    using platform::SystemColor::systemGreen;
    using platform::SystemColor::systemOrange;
    using platform::SystemColor::systemRed;
    return FocusEntityComponent(ColoredStyle{arMaterialColor(systemGreen()), arMaterialColor(systemOrange()),
                                             arMaterialColor(systemRed(), 0.2), FocusEntityComponent::squareMesh()});
}

}  // namespace

FocusEntityComponent FocusEntityComponent::classic() {
    auto& presets = FocusPresets::shared();
    std::lock_guard lock(presets.mutex);
    if (!presets.classic) presets.classic = makeClassic();
    // The copy is made before the lock is released, so a concurrent setClassic() cannot change it
    // midway.
    return *presets.classic;
}

FocusEntityComponent FocusEntityComponent::colored() {
    auto& presets = FocusPresets::shared();
    std::lock_guard lock(presets.mutex);
    if (!presets.colored) presets.colored = makeColored();
    return *presets.colored;
}

void FocusEntityComponent::setClassic(FocusEntityComponent component) {
    auto& presets = FocusPresets::shared();
    std::lock_guard lock(presets.mutex);
    presets.classic = std::move(component);
}

void FocusEntityComponent::setColored(FocusEntityComponent component) {
    auto& presets = FocusPresets::shared();
    std::lock_guard lock(presets.mutex);
    presets.colored = std::move(component);
}

const platform::ar::MeshResource& FocusEntityComponent::squareMesh() {
    static const platform::ar::MeshResource mesh = platform::ar::MeshResource::plane(0.1f, 0.1f, 0);
    return mesh;
}

}  // namespace zova
