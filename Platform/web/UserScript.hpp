#pragma once
// A script the web view runs on every load: at document start (before the page's own scripts) or
// at document end, in the main frame only or in every frame.

#include <string>

namespace platform {

struct UserScript {
    enum class InjectionTime { AtDocumentStart, AtDocumentEnd };
    std::string source;
    InjectionTime injectionTime = InjectionTime::AtDocumentStart;
    bool forMainFrameOnly = true;
};

}  // namespace platform
