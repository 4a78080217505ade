#pragma once
// The compositional layout: sections made of data (LayoutSection: a group of items repeated until
// the section's items are placed, spacing, insets, boundary headers and footers, decorations,
// sideways scrolling) from one section or a section provider run per section on every
// invalidation with the environment (container size, traits); a provider may answer none, which
// leaves the section empty. Sections follow one another in the configuration's direction with its
// spacing; a screen may replace the configuration and invalidate.
//
// Estimated dimensions are placed at the estimate and measured once (see ListBase); the group,
// the section and everything after reflow. An orthogonal section's cells scroll in a scroll view
// of the grid's own, its offset kept while other sections reload. List sections (from a
// ListConfiguration) give rows the width of the section that size themselves, cards in the
// grouped appearances, separators and swipe providers. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/layouts/CompositionalConfiguration.hpp"
#include "Platform/ui/lists/layouts/LayoutSection.hpp"

namespace platform {

class CompositionalLayout : public GridLayout {
public:
    using SectionProvider = std::function<std::optional<LayoutSection>(std::size_t section, const LayoutEnvironment&)>;
    // The card behind a grouped list section's rows.
    static constexpr const char* ListCardKind = "list-section-card";
    static constexpr double ListCardInset = 20;
    static constexpr double ListCardCornerRadius = 10;

    explicit CompositionalLayout(LayoutSection section, CompositionalConfiguration configuration = {});
    explicit CompositionalLayout(SectionProvider provider, CompositionalConfiguration configuration = {});
    // Every section a list section of the configuration.
    static std::shared_ptr<CompositionalLayout> list(ListConfiguration configuration);
    std::string_view className() const override { return "CompositionalLayout"; }

    const CompositionalConfiguration& configuration() const { return configuration_; }
    // Takes effect at the next preparation (invalidate to have it at once).
    void setConfiguration(CompositionalConfiguration configuration) { configuration_ = configuration; }

    void prepareLayout() override;
    Size collectionViewContentSize() override { return contentSize_; }
    std::vector<std::shared_ptr<LayoutAttributes>> layoutAttributesForElementsInRect(const Rect& rect) override;
    std::shared_ptr<LayoutAttributes> layoutAttributesForItem(const IndexPath& path) override;
    std::shared_ptr<LayoutAttributes> layoutAttributesForSupplementaryView(const std::string& kind, const IndexPath& path) override;
    std::shared_ptr<LayoutAttributes> layoutAttributesForDecorationView(const std::string& kind, const IndexPath& path) override;
    std::vector<OrthogonalBand> orthogonalBands() const override;
    // A whole list's: grouped and inset-grouped lists sit on the grouped background.
    std::optional<Color> gridBackgroundColor() const override;
    std::shared_ptr<SwipeActionsConfiguration> swipeActionsForItem(const IndexPath& path, SwipeEdge edge) override;

    // The section as the provider answered at the last preparation (none: it answered none).
    const std::optional<LayoutSection>& preparedSection(std::size_t section) const;

private:
    struct Boundary {
        std::string kind;
        Rect frame;
        ElementSizing sizing;
        int zIndex;
    };
    struct Decoration {
        std::string kind;
        Rect frame;
        int zIndex;
    };
    struct Span {
        double start, end;
        std::size_t first, count;
    };
    struct Prepared {
        std::optional<LayoutSection> section;
        double start = 0, end = 0;
        bool orthogonal = false;
        Rect band;
        double shelfWidth = 0;
        std::vector<Rect> items;
        std::vector<ElementSizing> sizing;
        // Runs of items along the direction they follow (vertical, or sideways on a shelf).
        std::vector<Span> spans;
        std::vector<Boundary> boundaries;
        std::vector<Decoration> decorations;
    };
    struct Placer;
    void prepareSection(std::size_t index, Prepared& prepared, double& along, const LayoutEnvironment& environment);
    std::shared_ptr<LayoutAttributes> itemAttributes(std::size_t section, std::size_t item) const;
    bool vertical() const { return configuration_.scrollDirection == CompositionalConfiguration::ScrollDirection::Vertical; }

    std::optional<LayoutSection> section_;
    SectionProvider provider_;
    CompositionalConfiguration configuration_;
    // Set when made by list().
    std::optional<ListConfiguration::Appearance> listAppearance_;
    std::vector<Prepared> sections_;
    Size contentSize_;
};

}  // namespace platform
