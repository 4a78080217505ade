#pragma once
// A link on a PDF page: its rectangle in the page's points (origin at the top left, y down) and
// where it goes: a URL (http(s), mailto, …) or a page of the same document (from 0).

#include <optional>

#include "Platform/foundation/URL.hpp"
#include "Platform/ui/geometry/Rect.hpp"

namespace platform {

struct PDFLink {
    Rect bounds;
    std::optional<URL> url;
    std::optional<int> destinationPage;
};

}  // namespace platform
