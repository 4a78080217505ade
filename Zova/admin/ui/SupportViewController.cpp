/*
 * Sets the background, takes the title from the shipped strings and installs the Done item;
 * without a shipped string the title is left as it was.
 */
#include "Zova/admin/ui/SupportViewController.hpp"

#include "Platform/ui/core/View.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/DismissingDoneItem.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

void SupportViewController::viewDidLoad() {
    view()->setBackgroundColor(NUVColorAdditions::viewBackgroundColor());
    if (auto title = NUVLocalization::shippedStringForKey(TitleKey)) setTitle(*title);
    DismissingDoneItem::install(*this);
}

}  // namespace zova
