#pragma once
// A PDF of two pages (or more) drawn with cairo when it is needed (tests and the gallery; no PDF is
// committed). Page one: a title, a green band, a link to the guide on the web and a mail link;
// every later page: a title ("Opening checklist", then "Page 3" …), a blue band and a link back to
// page one. Where things stand is given here in the pages' points.

#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/ui/geometry/Rect.hpp"

namespace platform {

struct SamplePDF {
    static constexpr double PageWidth = 420;
    static constexpr double PageHeight = 595;
    static constexpr unsigned PageOneFill = 0x2E7D32;
    static constexpr unsigned PageTwoFill = 0x1565C0;
    static constexpr Rect BandRect{40, 110, 340, 120};
    static constexpr Rect GuideLinkRect{40, 270, 220, 28};
    static constexpr Rect MailLinkRect{40, 320, 220, 28};
    static constexpr Rect BackLinkRect{40, 270, 220, 28};
    static constexpr const char* GuideURL = "https://example.com/store-guide";
    static constexpr const char* MailURL = "mailto:training@example.com";
    static constexpr const char* PageOneTitle = "Store guide";
    static constexpr const char* PageTwoTitle = "Opening checklist";

    static Data bytes(int pageCount = 2);
    // Written private (0600); false with the error when it cannot be.
    static bool write(const std::string& path, Error* error = nullptr, int pageCount = 2);
};

}  // namespace platform
