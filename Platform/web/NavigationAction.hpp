#pragma once
// What the navigation delegate is asked about: the request, how it came about (the kind; a link
// is 0), which frame it would load into (the main frame, a subframe, or none: a new window) and
// the frame that asked for it.

#include "Platform/net/URLRequest.hpp"
#include "Platform/web/PageFrame.hpp"

namespace platform {

enum class NavigationType { Link = 0, Form = 1, BackForward = 2, Reload = 3, FormResend = 4, Other = -1 };

enum class NavigationTarget { MainFrame, Subframe, None };

enum class NavigationPolicy { Cancel = 0, Allow = 1 };

struct NavigationAction {
    URLRequest request;
    NavigationType kind = NavigationType::Other;
    NavigationTarget target = NavigationTarget::MainFrame;
    PageFrame source;
    bool userGesture = false;
};

const char* navigationTypeName(NavigationType type);

}  // namespace platform
