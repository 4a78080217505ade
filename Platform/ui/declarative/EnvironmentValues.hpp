#pragma once
// What the environment gives the views below a host: its dismiss and open-URL actions and the
// traits the screens read (the dynamic type size, the horizontal size class). The host fills them
// from its controller and its traits; a change of them evaluates the host's views again. Plain
// values; the actions run on the main thread.

#include <functional>
#include <string>

#include "Platform/ui/core/TraitCollection.hpp"

namespace platform::declarative {

// Ends the presentation of the nearest host (or pops it when it was pushed); a sheet's content
// also clears the sheet's flag. Does nothing outside a host.
struct DismissAction {
    std::function<void()> action;
    void operator()() const {
        if (action) action();
    }
};

// Opens an address outside the app through the application's external opener; false when nothing
// opened it.
struct OpenURLAction {
    std::function<bool(const std::string& url)> action;
    bool operator()(const std::string& url) const { return action ? action(url) : false; }
};

struct EnvironmentValues {
    DismissAction dismiss;
    OpenURLAction openURL;
    ContentSizeCategory dynamicTypeSize = ContentSizeCategory::Large;
    SizeClass horizontalSizeClass = SizeClass::Compact;

    bool isAccessibilitySize() const { return isAccessibilityCategory(dynamicTypeSize); }
};

}  // namespace platform::declarative
