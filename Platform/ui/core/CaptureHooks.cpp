/*
 * Keeps the names of the installers that ran and the list of points, which add themselves when
 * constructed.
 */
#include "Platform/ui/core/CaptureHooks.hpp"

#include <algorithm>

#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

CaptureHooks& CaptureHooks::shared() {
    // Never deleted, so it stays usable during static destruction.
    static CaptureHooks* hooks = new CaptureHooks();
    return *hooks;
}

bool CaptureHooks::install(std::string name, const std::function<bool()>& guard, const std::function<void()>& installer) {
    ui_detail::requireMainThread("CaptureHooks::install");
    if (isInstalled(name)) return false;
    if (guard && !guard()) return false;
    // Recorded before the installer runs, so a nested install of the same name returns false; a
    // refusing guard records nothing and may be asked again.
    installed_.push_back(std::move(name));
    if (installer) installer();
    return true;
}

bool CaptureHooks::isInstalled(std::string_view name) const {
    return std::find(installed_.begin(), installed_.end(), name) != installed_.end();
}

void CaptureHooks::reset() {
    ui_detail::requireMainThread("CaptureHooks::reset");
    installed_.clear();
    // Points stay registered and lose only their observers.
    for (auto* point : points_) point->clear();
}

std::vector<std::string> CaptureHooks::pointNames() const {
    std::vector<std::string> names;
    for (auto* point : points_) names.emplace_back(point->name());
    return names;
}

}  // namespace platform
