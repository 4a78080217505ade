/*
 * Turns the shipped locale code into a welcome address and gives the parsed page to the base
 * viewer, whose own viewDidLoad runs first; the title is set only after a page was accepted.
 */
#include "Zova/web/ui/AboutViewController.hpp"

#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/kit/DismissingDoneItem.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

void AboutViewController::viewDidLoad() {
    WebViewViewController::viewDidLoad();
    DismissingDoneItem::install(*this);
    // A missing code becomes an empty string, and the lookup still decides.
    auto localeCode = NUVLocalization::shippedStringForKey(PackageLocaleCodeKey).value_or("");
    auto address = NUVCommon::welcomeURLStringForLocale(localeCode);
    if (!address) return;
    auto page = platform::URL::parse(*address);
    // A relative reference names no page to load.
    if (!page || page->scheme().value_or("").empty()) return;
    setUrl(*page);
    if (auto title = NUVLocalization::shippedStringForKey(TitleKey)) setTitle(*title);
}

}  // namespace zova
