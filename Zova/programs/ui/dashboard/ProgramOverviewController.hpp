#pragma once
// The level overview sheet of a program: the level's description and picture, a "learn more" row
// and a "leave program" row. The older dashboard presents it in a navigation controller of its own
// as a form sheet (sheetSize). The sections are decided once, as the view loads: the summary, then
// learn more and manage, each only when its asset is stored on the device. Leaving happens inside
// the opt-out content in the web viewer; once the learner left there and the viewer closes, the
// sheet goes and the screen below is taken back to the root of its stack. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/geometry/Size.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"

namespace zova {

class ActivityDetailPresentationController;
class NUVLearnAssetUserData;
class NUVProgram;

class ProgramOverviewController : public platform::ListViewController {
public:
    enum class SectionKind : int { summary = 0, learnMore = 1, manage = 2 };
    // The case of a raw value; none for any other value.
    static std::optional<SectionKind> sectionKind(int rawValue);

    static constexpr const char* LearnMoreCellIdentifier = "LearnMoreCell";
    static constexpr const char* SectionHeaderIdentifier = "sectionHeaderView";
    static constexpr const char* CloseAction = "close";
    static constexpr double SheetWidth = 540;
    static constexpr double SheetHeight = 620;
    static constexpr double LearnMoreHeaderHeight = 10;

    explicit ProgramOverviewController(platform::ListView::Style style = platform::ListView::Style::InsetGrouped);
    ~ProgramOverviewController() override;
    std::string_view className() const override { return "ProgramOverviewController"; }

    // The form sheet's size: 540 by 620 scaled by the title-1 metrics of the text size.
    static platform::Size sheetSize(platform::ContentSizeCategory category);

    // Set by the opener before the view loads.
    std::shared_ptr<NUVProgram> program;
    // Found as the view loads.
    std::shared_ptr<NUVLearnAssetUserData> learnMoreResource;
    std::shared_ptr<NUVLearnAssetUserData> optOutResource;
    std::vector<SectionKind> sections{SectionKind::summary};

    // Made on first use, kept while the screen lives.
    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController();

    void close();

    void viewDidLoad() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

    std::size_t numberOfSections(platform::ListView&) override { return sections.size(); }
    std::size_t numberOfRows(platform::ListView&, std::size_t section) override { return section < sections.size() ? 1 : 0; }
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    std::shared_ptr<platform::View> viewForHeader(platform::ListView& list, std::size_t section) override;
    std::optional<double> heightForHeader(platform::ListView& list, std::size_t section) override;
    std::optional<double> heightForFooter(platform::ListView&, std::size_t) override { return 0; }
    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;

private:
    void openLearnMore();
    void leaveProgram();

    std::shared_ptr<ActivityDetailPresentationController> router_;
};

}  // namespace zova
