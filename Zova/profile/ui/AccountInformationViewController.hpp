#pragma once
// What the back end knows of the learner's account. This is its least form: a list in the style
// it is made with (grouped, or inset grouped at a regular width), titled, without sections yet;
// the sign-in, contact, store and device sections come later in this class. Main thread only.

#include "Platform/ui/lists/controllers/ListViewController.hpp"

namespace zova {

class AccountInformationViewController : public platform::ListViewController {
public:
    static constexpr const char* TitleKey = "VST.PROFILE.ACCOUNTINFORMATION.TITLE";

    explicit AccountInformationViewController(platform::ListView::Style style = platform::ListView::Style::Grouped)
        : ListViewController(style) {}
    std::string_view className() const override { return "AccountInformationViewController"; }

    void viewDidLoad() override;
};

}  // namespace zova
