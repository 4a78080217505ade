#include "Zova/web/ui/AboutViewController.hpp"

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Zova/kit/DismissingDoneItem.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

void AboutViewController::viewDidLoad() {
    view()->setBackgroundColor(platform::SystemColor::systemBackground());
    if (auto title = NUVLocalization::shippedStringForKey(TitleKey)) setTitle(*title);
    DismissingDoneItem::install(*this);
}

}  // namespace zova
