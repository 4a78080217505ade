#pragma once
// The detail of the learner's knowledge boost: the overview (header, detailed streak ring,
// completed count) and, from the first appearance on, the boost's resources under the topic's
// title. A tap on a resource records the tapped-from-boost event and opens it through the router;
// every later appearance asks the back end for the boost of the week again and redraws.
//
// The opener makes it with any layout (the screen installs its own when its view loads), sets
// `resources`, `boostTopic` and `boost`, and pushes it. Main thread only; the refresh's answer
// reaches the screen through the main queue, and a screen let go is not touched.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationBarAppearance.hpp"
#include "Platform/ui/lists/controllers/GridViewController.hpp"
#include "Platform/ui/lists/layouts/LayoutSection.hpp"

namespace platform {
class CompositionalLayout;
struct LayoutEnvironment;
}  // namespace platform

namespace zova {

class ActivityDetailPresentationController;
class NUVBoost;
class NUVBoostTopic;
class NUVLearnAssetUserData;
class TitleSupplementaryView;

class KnowledgeBoostDetailsViewController : public platform::GridViewController {
public:
    enum class SectionKind { knowledgeBoostOverview = 0, resources = 1 };
    static std::optional<SectionKind> sectionKindFromRawValue(int raw);
    static std::vector<SectionKind> allSectionKinds() { return {SectionKind::knowledgeBoostOverview, SectionKind::resources}; }

    static constexpr const char* HeaderKind = "section-header-element-kind";
    static constexpr const char* TitleHeaderIdentifier = "title-supplementary-reuse-identifier";
    static constexpr const char* BackgroundKind = "rounded-rect-element-kind";
    static constexpr const char* BackgroundIdentifier = "background-supplementary-reuse-identifier";
    static constexpr const char* PlainReusableIdentifier = "knowledge-boost-plain-reusable";
    static constexpr const char* HeaderFailure = "Cannot create new header supplementary";
    static constexpr const char* TabletBackgroundColorName = "For You Background";
    static constexpr double CompactSideMargin = 20;
    static constexpr double InterSectionSpacing = 20;
    static constexpr double OverviewTopInset = 20;
    // The resource rows' least height, what a row is taken for until measured.
    static constexpr double EstimatedRowHeight = 120;

    KnowledgeBoostDetailsViewController();
    explicit KnowledgeBoostDetailsViewController(std::shared_ptr<platform::GridLayout> layout);
    ~KnowledgeBoostDetailsViewController() override;
    std::string_view className() const override { return "KnowledgeBoostDetailsViewController"; }

    // ---- State (the opener sets resources, boostTopic and boost) ------------------------------
    std::shared_ptr<NUVBoost> boost;
    std::shared_ptr<NUVBoostTopic> boostTopic;
    std::optional<std::vector<std::shared_ptr<NUVLearnAssetUserData>>> resources;
    bool viewHasAppeared = false;
    std::vector<SectionKind> sections{SectionKind::knowledgeBoostOverview};
    // Made on first use.
    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController();

    // ---- Layout ----------------------------------------------------------------------------------
    std::shared_ptr<platform::CompositionalLayout> makeLayout();
    // 20 unless the width is regular, then the readable guide's left edge.
    double sideMargin();
    // The topic header's height at the grid's width less both margins.
    double headerHeight();
    std::optional<platform::LayoutSection> sectionLayout(std::size_t index, const platform::LayoutEnvironment& environment);
    // "For You Background" on a tablet, the grouped background elsewhere; on the grid and the root view.
    void applyBackground();

    // ---- Actions ---------------------------------------------------------------------------------
    // Records the tapped-from-boost event for the resource and hands it to the router.
    void openResource(std::size_t index);
    // Asks for the boost of the week; its answer replaces `boost` (also by none) and reloads.
    void refreshBoost();

    // ---- Controller and data source ------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

    std::size_t numberOfSections(platform::GridView&) override { return sections.size(); }
    std::size_t numberOfItems(platform::GridView&, std::size_t section) override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override;
    std::shared_ptr<platform::ReusableView> viewForSupplementaryElement(platform::GridView& grid, const std::string& kind,
                                                                       const platform::IndexPath& path) override;
    void didSelectItem(platform::GridView& grid, const platform::IndexPath& path) override;

    // sections, the boost, the topic and how many resources.
    std::string describeLine() const override;

private:
    std::weak_ptr<KnowledgeBoostDetailsViewController> weakSelf();
    std::string topicTitle() const;
    // The topic's title header, the same for measuring and for showing.
    void configureHeader(TitleSupplementaryView& header) const;
    // The resources the rows show, in order.
    std::vector<std::shared_ptr<NUVLearnAssetUserData>> listedResources() const;
    void reload();

    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController_;
    // The bar's look while this screen is not showing; set from appearing to disappearing.
    std::optional<platform::NavigationBarAppearance> barLookBeforeShowing_;
};

}  // namespace zova
