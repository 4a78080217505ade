#pragma once
// A frame of a page as the engine side saw it (never as the page claims it): the main frame or a
// subframe, its document's origin and address.

#include "Platform/foundation/URL.hpp"
#include "Platform/web/SecurityOrigin.hpp"

namespace platform {

struct PageFrame {
    bool isMainFrame = true;
    SecurityOrigin origin;
    URL url;

    static PageFrame main(const URL& url) { return {true, SecurityOrigin::of(url), url}; }
    static PageFrame sub(const URL& url) { return {false, SecurityOrigin::of(url), url}; }
};

}  // namespace platform
