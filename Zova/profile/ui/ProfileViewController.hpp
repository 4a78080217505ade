#pragma once
// The profile screen of the "Profile" scene ("SBIDProfileVC"). This is its least form: a plain
// screen titled "Profile", with a Done item when it is the first screen of a stack shown modally;
// its rows, header and actions come later in this class. Main thread only.

#include "Platform/ui/controllers/ViewController.hpp"

namespace zova {

class ProfileViewController : public platform::ViewController {
public:
    static constexpr const char* StoryboardIdentifier = "SBIDProfileVC";
    static constexpr const char* TitleKey = "VST.PROFILE.TITLE";

    std::string_view className() const override { return "ProfileViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
};

}  // namespace zova
