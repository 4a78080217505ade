#pragma once
// The program picker: the learner's programs, one row each ("level • program" as the learner's
// level title reads), a checkmark on the current one and Done, which closes the picker and only
// then reports the marked program to the opener's callback. Closing it any other way (a tap
// outside its popover) reports nothing. Made by the "ForYou" scene inside a navigation controller.
// Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "Platform/ui/lists/controllers/ListViewController.hpp"

namespace platform {
class BarButtonItem;
}

namespace zova {

struct NUVLearnerProgram;

class NUVProgramListVC : public platform::ListViewController {
public:
    static constexpr const char* StoryboardIdentifier = "NUVProgramListNavigationVC";
    static constexpr const char* CellIdentifier = "programListCell";
    static constexpr const char* DoneTitleKey = "NUV.NEWS.DONE.TITLE";
    static constexpr const char* TitleKey = "NUV.PROGRAM.PROGRAMS.TITLE";
    static constexpr const char* DoneAction = "doneButtonTapped:";

    NUVProgramListVC();
    ~NUVProgramListVC() override;
    std::string_view className() const override { return "NUVProgramListVC"; }

    // The scene's screen: a navigation controller whose first screen is the picker with its Done.
    static bool registerScene();

    std::vector<std::shared_ptr<const NUVLearnerProgram>> userPrograms;
    // -1: no row is marked.
    long currentSelectedIndex = -1;
    std::function<void(const std::shared_ptr<const NUVLearnerProgram>&)> didSelectProgram;
    std::shared_ptr<platform::BarButtonItem> doneButton() const { return doneButton_.lock(); }
    void setDoneButton(const std::shared_ptr<platform::BarButtonItem>& button) { doneButton_ = button; }

    void doneButtonTapped(platform::Object* sender);

    void viewDidLoad() override;
    std::size_t numberOfRows(platform::ListView&, std::size_t section) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;

private:
    std::weak_ptr<platform::BarButtonItem> doneButton_;
};

}  // namespace zova
