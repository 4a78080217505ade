/*
 * Gives the account information list its localized title once the base class has loaded the view.
 */
#include "Zova/profile/ui/AccountInformationViewController.hpp"

#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

void AccountInformationViewController::viewDidLoad() {
    ListViewController::viewDidLoad();
    setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
}

}  // namespace zova
