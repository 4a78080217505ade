#pragma once
// The see-all list of wrappers: a grid of cards (picture and title) in one section per wrapper
// category of the learner, ordered by the categories' order; wrappers of a code no wrapper
// category has go under "Miscellaneous" sections placed after them in a random order drawn anew
// on every rebuild. A card opens the wrapper's detail screen. Built in code: callers make it with
// any layout, set the wrappers, reload and push it (the screen installs its own layout when its
// view loads). Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Platform/ui/lists/controllers/GridViewController.hpp"

namespace platform {
class CompositionalLayout;
class TransitionCoordinator;
}  // namespace platform

namespace zova {

class NUVGuidedLearningUserData;

class CollectionWrapperListViewController : public platform::GridViewController {
public:
    using Wrapper = std::shared_ptr<NUVGuidedLearningUserData>;
    struct Section {
        std::int64_t sortOrder = 0;
        std::string title;
        std::vector<Wrapper> wrappers;
    };

    static constexpr const char* TitleKey = "NUV.LEARN.GUIDEDLEARNING.TITLE";
    static constexpr const char* CellIdentifier = "wrapperListCell";
    static constexpr const char* HeaderIdentifier = "title-supplementary-reuse-identifier";
    static constexpr const char* WrapperCategoryType = "WrapperCategory";
    static constexpr const char* MiscellaneousTitle = "Miscellaneous";
    static constexpr const char* TracklineLabel = "Wrapper List";
    static constexpr const char* EventFrom = "See-All";
    static constexpr std::int64_t MiscellaneousBaseOrder = 1000;
    static constexpr double ItemSpacing = 23;
    static constexpr double GroupSpacing = 16;
    static constexpr double SideInset = 20;
    static constexpr double HeaderEstimatedHeight = 36;

    explicit CollectionWrapperListViewController(std::shared_ptr<platform::GridLayout> layout);
    std::string_view className() const override { return "CollectionWrapperListViewController"; }

    const std::vector<Wrapper>& wrapperCollections() const { return wrapperCollections_; }
    void setWrapperCollections(std::vector<Wrapper> collections);
    // Groups and sorts the wrappers into `sections` and reloads the grid (loading the view).
    void reloadWrappers();
    // None until built.
    const std::optional<std::vector<std::optional<Section>>>& sections() const { return sections_; }

    // Where the "Miscellaneous" orders are drawn from (tests seed it).
    void seedMiscellaneousOrder(std::uint32_t seed) { random_.seed(seed); }

    // Columns for these traits and width.
    static std::size_t columnCount(const platform::TraitCollection& traits, double width);
    // The layout for the view's traits and width now.
    std::shared_ptr<platform::CompositionalLayout> makeLayout();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;
    std::string describeLine() const override;

    std::size_t numberOfSections(platform::GridView& grid) override;
    std::size_t numberOfItems(platform::GridView& grid, std::size_t section) override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override;
    std::shared_ptr<platform::ReusableView> viewForSupplementaryElement(platform::GridView& grid, const std::string& kind,
                                                                        const platform::IndexPath& path) override;
    void didSelectItem(platform::GridView& grid, const platform::IndexPath& path) override;

private:
    Wrapper wrapperAt(const platform::IndexPath& path) const;
    void installLayout();

    std::vector<Wrapper> wrapperCollections_;
    bool hasWrappers_ = false;
    std::optional<std::vector<std::optional<Section>>> sections_;
    std::mt19937 random_{std::random_device{}()};
};

}  // namespace zova
