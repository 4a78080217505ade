#pragma once
// A program's journey through its levels: every visible level, highest first, the levels above the
// current one locked and the one just above it carrying the dashboard's progress. When the program
// lets the learner leave, a Manage section offers a Leave button that opens the program's opt-out
// content in the web viewer; once the learner has left there, the journey and the viewer close
// together and the visible stack returns to its root. The dashboard makes it with a plain layout
// (it installs its own when its view loads), sets `journeyDetails` and presents it in a navigation
// controller. Everything shown is recomputed from `journeyDetails` at each reload. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/controllers/GridViewController.hpp"
#include "Zova/programs/ui/journeys/ProgramJourneyDetails.hpp"

namespace platform {
class CompositionalLayout;
struct LayoutSection;
class Object;
}  // namespace platform

namespace zova {

class NUVProgramLevel;

class ProgramJourneyViewController : public platform::GridViewController {
public:
    enum class SectionKind : std::int64_t { journey = 0, manage = 1 };
    static const std::array<SectionKind, 2>& allSectionKinds();
    // None for any other raw value.
    static std::optional<SectionKind> sectionKindFromRawValue(std::int64_t raw);

    static constexpr const char* CloseAction = "close";
    static constexpr const char* LeaveAction = "didTapLeaveButton";
    static constexpr const char* TitleKey = "VST.PROGRAM.YOURJOURNEY.TITLE";
    static constexpr const char* ManageTextKey = "VST.PROGRAM.OVERVIEW.MANAGE.TEXT";
    static constexpr const char* CloseTitleKey = "VST.CLOSE.TITLE";
    // The Leave button's key is this followed by the program's title.
    static constexpr const char* LeaveKeyPrefix = "Leave ";
    // The title the Manage header is measured with.
    static constexpr const char* ManageMeasureTitle = "Manage";
    static constexpr const char* BackgroundColorName = "Program Dashboard Background";
    static constexpr const char* HeaderKind = "section-header-element-kind";
    static constexpr const char* HeaderIdentifier = "title-supplementary-reuse-identifier";
    static constexpr const char* HeaderFailure = "Cannot create new header supplementary";
    static constexpr double CompactMargin = 20;
    static constexpr double JourneyVerticalInset = 20;
    static constexpr double JourneyGroupSpacing = 20;
    static constexpr double HeaderLeadingInset = 20;
    static constexpr double ManageCornerRadius = 8;
    static constexpr double EstimatedRowHeight = 110;

    explicit ProgramJourneyViewController(std::shared_ptr<platform::GridLayout> layout);
    // The nib and archive forms of the toolkit make the same empty screen.
    static std::shared_ptr<ProgramJourneyViewController> initWithNibName(const std::optional<std::string>& nibName);
    static std::shared_ptr<ProgramJourneyViewController> initWithCoder();
    ~ProgramJourneyViewController() override;
    std::string_view className() const override { return "ProgramJourneyViewController"; }

    // None: opened before the dashboard had its data; the screen shows no levels.
    std::optional<ProgramJourneyDetails> journeyDetails;

    // [journey, manage] when the program lets the learner leave, else [journey].
    std::vector<SectionKind> sections() const;
    // The program's levels without the hidden ones, highest display position first (equal
    // positions keep the store's order); none without details, program or levels.
    std::optional<std::vector<std::shared_ptr<NUVProgramLevel>>> visibleLevels() const;
    // 20, or the readable guide's x on a regular width.
    double horizontalMargin();
    // The Manage header measured at the list's width less both margins; 0 for other kinds.
    double manageHeaderHeight(SectionKind kind);
    // The Leave button's title: the localized value of "Leave " and the title, else that key.
    std::string leaveTitle() const;

    void close();
    void didTapLeaveButton();
    // Records the tap and opens the opt-out content, when the program names a stored asset.
    void leaveProgram();
    // Closes the journey with the content above it, then returns the visible stack to its root.
    void dismissOptOutContent();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

    std::size_t numberOfSections(platform::GridView&) override;
    std::size_t numberOfItems(platform::GridView&, std::size_t section) override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override;
    std::shared_ptr<platform::ReusableView> viewForSupplementaryElement(platform::GridView& grid, const std::string& kind,
                                                                        const platform::IndexPath& path) override;
    void didSelectItem(platform::GridView& grid, const platform::IndexPath& path) override;

private:
    std::shared_ptr<platform::CompositionalLayout> makeLayout();
    void registerViews();
    platform::LayoutSection journeySection();
    platform::LayoutSection manageSection();
    std::shared_ptr<ProgramJourneyViewController> self();
};

}  // namespace zova
