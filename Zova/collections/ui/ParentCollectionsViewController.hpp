#pragma once
// The collections that contain one item, in the order given, each as a collection row; a tap
// opens that collection (a wrapper as a wrapper) through the entity router. The asset options
// sheet pushes it through the content-screen hooks, the event screens directly; either sets
// `collections` before the view loads. Rows offer no swipe actions. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Platform/ui/lists/diffable/ListDiffableDataSource.hpp"

namespace zova {

class ActivityDetailPresentationController;
class NUVGuidedLearningUserData;

class ParentCollectionsViewController : public platform::ListViewController {
public:
    using Collection = std::shared_ptr<NUVGuidedLearningUserData>;

    enum class Section { main };

    // Rows are the records themselves, by identity; none is editable.
    class DataSource : public platform::ListDiffableDataSource<Section, Collection> {
    public:
        using platform::ListDiffableDataSource<Section, Collection>::ListDiffableDataSource;
        bool canEditRow(platform::ListView&, const platform::IndexPath&) override { return false; }
    };
    using Snapshot = platform::DiffableSnapshot<Section, Collection>;

    static constexpr const char* TitleKey = "VST.PARENT_COLLECTIONS.TITLE";
    static constexpr const char* CellIdentifier = "collectionListCell";
    static constexpr const char* EventFrom = "Parent Collections";

    explicit ParentCollectionsViewController(platform::ListView::Style style = platform::ListView::Style::Plain);
    ~ParentCollectionsViewController() override;
    std::string_view className() const override { return "ParentCollectionsViewController"; }

    std::shared_ptr<DataSource> dataSource;
    std::optional<std::vector<Collection>> collections;

    // The entity router, made on first use and kept.
    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController();

    void viewDidLoad() override;
    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    std::string describeLine() const override;

private:
    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController_;
};

}  // namespace zova
