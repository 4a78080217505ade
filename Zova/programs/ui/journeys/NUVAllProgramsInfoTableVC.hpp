#pragma once
// The all-programs page: a header with the learner's name and current program (name with level,
// and description), then one section per program listing its levels with their descriptions.
// The programs are read once, on the table's first use, and kept for the screen's life: the
// session's list when it holds the page's values, else the learner's stored programs. Nothing in
// the app opens it; it is contributed to the "ForYou" scene as "NUVAllProgramsInfoTableVC".
// Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Zova/programs/data/ProgramInfo.hpp"

namespace platform {
class Label;
class StackView;
class TransitionCoordinator;
}  // namespace platform

namespace zova {

class NUVAllProgramsInfoTableVC : public platform::ListViewController {
public:
    static constexpr const char* StoryboardIdentifier = "NUVAllProgramsInfoTableVC";
    static constexpr const char* HeaderLayoutName = "NUVAllProgramsInfoHeader";
    static constexpr const char* TitleKey = "NUV.PROGRAM.ALLPROGRAMS.TITLE";
    static constexpr const char* RegularTitleKey = "NUV.PROFILE.PROGRAM.AND.ACHIEVEMENTS.TITLE";
    static constexpr double SectionHeaderHeight = 56;
    static constexpr double SectionFooterHeight = 0.5;

    NUVAllProgramsInfoTableVC();
    ~NUVAllProgramsInfoTableVC() override;
    std::string_view className() const override { return "NUVAllProgramsInfoTableVC"; }

    static bool registerScreen();
    static void registerLayouts();

    std::shared_ptr<platform::Label> allProgramsTitleLabel() const { return allProgramsTitleLabel_.lock(); }
    std::shared_ptr<platform::StackView> programInfoView() const { return programInfoView_.lock(); }
    std::shared_ptr<platform::Label> userNameLabel() const { return userNameLabel_.lock(); }
    std::shared_ptr<platform::Label> programNameLabel() const { return programNameLabel_.lock(); }
    std::shared_ptr<platform::Label> programDescriptionLabel() const { return programDescriptionLabel_.lock(); }
    std::shared_ptr<platform::View> headerView;

    // Read on first use and kept.
    const std::optional<std::vector<Program>>& userPrograms();
    // The header's height refitted to its content, set again on the table when it changed.
    void sizeHeaderToFit();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;
    std::size_t numberOfSections(platform::ListView&) override;
    std::size_t numberOfRows(platform::ListView&, std::size_t section) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    std::shared_ptr<platform::View> viewForHeader(platform::ListView& list, std::size_t section) override;
    std::optional<double> heightForHeader(platform::ListView&, std::size_t) override { return SectionHeaderHeight; }
    std::shared_ptr<platform::View> viewForFooter(platform::ListView& list, std::size_t section) override;
    std::optional<double> heightForFooter(platform::ListView&, std::size_t) override { return SectionFooterHeight; }

private:
    std::weak_ptr<platform::Label> allProgramsTitleLabel_, userNameLabel_, programNameLabel_, programDescriptionLabel_;
    std::weak_ptr<platform::StackView> programInfoView_;
    bool programsRead_ = false;
    std::optional<std::vector<Program>> programs_;
};

}  // namespace zova
