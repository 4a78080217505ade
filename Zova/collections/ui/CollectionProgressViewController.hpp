#pragma once
// How far the learner has come in one collection ("SBIDCollectionProgressVC" of the "Discover"
// scene): a table whose header shows the collection's ring, status word and counts, one row per
// section with its own ring, and below the rows a grid of the badges the collection and its items
// award (a tap opens the badge's detail). Nothing in the app opens it yet; whoever does sets the
// four inputs before the view loads (or calls configureForCollection) and never changes them.
// Reads only the badges from the store. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Zova/collections/data/CollectionSection.hpp"

namespace platform {
class BarButtonItem;
}

namespace zova {

class CollectionBadgesFooterView;
class CollectionProgressHeaderView;
class NUVAchievementBadgeUserData;
class NUVGuidedLearningUserData;

// Whether the progress list shows its sections or the one no-sections row.
enum class SectionUpdate { section, noSection };

class CollectionProgressViewController : public platform::ListViewController {
public:
    using Collection = std::shared_ptr<NUVGuidedLearningUserData>;
    using Badge = std::shared_ptr<NUVAchievementBadgeUserData>;

    static constexpr const char* StoryboardIdentifier = "SBIDCollectionProgressVC";
    static constexpr const char* SectionHeaderIdentifier = "SectionHeaderView";
    static constexpr const char* TitleKey = "VST.PROGRESS.TITLE";
    static constexpr const char* CloseTitleKey = "VST.CLOSE.TITLE";
    static constexpr const char* CloseActionName = "close";
    static constexpr const char* NoSectionsTitleKey = "VST.NOSECTIONS.TITLE";
    static constexpr const char* NoSectionsMessageKey = "VST.NOSECTIONS.MESSAGE";
    static constexpr const char* FooterBackgroundColorName = "FooterViewBackground";

    CollectionProgressViewController();
    ~CollectionProgressViewController() override;
    std::string_view className() const override { return "CollectionProgressViewController"; }

    // Adds the screen to the "Discover" scene (once; from the app wiring's layout registration).
    static bool registerScreen();

    // ---- Inputs, set before the view loads -----------------------------------------------------
    Collection collection;
    std::optional<CollectionSection::Sections> sections;
    bool hasSections = false;
    SectionUpdate sectionView = SectionUpdate::section;

    // Fills the four inputs from a stored collection: its sections as the collection screen reads
    // them, hasSections from the collection's section flag, noSection when no section is left.
    void configureForCollection(const Collection& shown);

    // ---- State ---------------------------------------------------------------------------------
    std::shared_ptr<CollectionProgressHeaderView> headerView;
    std::shared_ptr<CollectionBadgesFooterView> footerView;
    std::optional<std::vector<Badge>> associatedBadges;
    bool viewHasAppeared = false;

    // ---- Operations ----------------------------------------------------------------------------
    void close();
    void userUpdatedDynamicTypeSettingsWithNotification(const platform::Notification& notification);
    void setupHeaderView();
    void setupFooterView();
    void showBadgeDetail(const Badge& badge);
    void refreshForTextSize();
    void updateSectionBarInsets();
    void sizeHeaderToFit();
    void sizeFooterToFit();
    // The badge IDs of the entries' records, in section and entry order (duplicates kept), then
    // the collection's own associated badges.
    std::vector<std::int64_t> badgeIdentifiers() const;

    // ---- Controller and table callbacks --------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

    std::size_t numberOfRows(platform::ListView&, std::size_t) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    std::shared_ptr<platform::View> viewForHeader(platform::ListView& list, std::size_t section) override;
    std::optional<double> heightForHeader(platform::ListView& list, std::size_t section) override;
    void willDisplayHeaderView(platform::ListView& list, platform::View& view, std::size_t section) override;

    std::string describeLine() const override;

private:
    // The close button of a modally presented screen, added once.
    void configureCloseButton();

    platform::NotificationCenter::Observation contentSizeObservation_;
    std::shared_ptr<platform::BarButtonItem> closeItem_;
};

}  // namespace zova
