#pragma once
// The quick actions of one listed piece of content: the swipe buttons of its table or collection
// row, the custom accessibility actions of its cell, and the work behind them. Save, like and
// dislike go through a fresh options handler each time and the controller keeps its result, so a
// later action sees the new state; share and report an issue work from the stored object. A
// screen makes one per row and per request. The presenting controller and the list views are held
// weakly: a table keeps its cells, a cell its controller. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/IndexPath.hpp"
#include "Platform/ui/core/Object.hpp"
#include "Platform/ui/geometry/Rect.hpp"
#include "Platform/ui/presentations/ShareSheet.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/kit/SwipeAction.hpp"

namespace platform {
class GridView;
class ListView;
class ViewController;
class SwipeAction;
}  // namespace platform

namespace zova {

class AssetActionsController : public platform::Object, public platform::ActivityItemSource {
public:
    using CompletionHandler = std::function<void(SwipeAction action, const Asset& asset, const platform::IndexPath& indexPath)>;

    AssetActionsController(Asset asset, platform::IndexPath indexPath, const std::shared_ptr<platform::ViewController>& controller);
    ~AssetActionsController() override;
    std::string_view className() const override { return "AssetActionsController"; }

    std::shared_ptr<platform::ViewController> controller() const { return controller_.lock(); }
    void setController(const std::shared_ptr<platform::ViewController>& controller) { controller_ = controller; }
    std::vector<SwipeAction> leadingActions;
    std::vector<SwipeAction> trailingActions;
    platform::IndexPath indexPath;
    Asset swipeAsset;
    std::shared_ptr<platform::ListView> tableView() const { return tableView_.lock(); }
    void setTableView(const std::shared_ptr<platform::ListView>& view) { tableView_ = view; }
    std::shared_ptr<platform::GridView> collectionView() const { return collectionView_.lock(); }
    void setCollectionView(const std::shared_ptr<platform::GridView>& view) { collectionView_ = view; }
    CompletionHandler completionHandler;

    // The contextual actions of an edge in list order: the first action, and any repeat of it,
    // destructive; no titles, the swipe images, the swipe background colour.
    virtual std::vector<std::shared_ptr<platform::SwipeAction>> swipeActions(bool trailing, const Asset& asset);
    virtual void performAction(SwipeAction action);
    virtual void reportIssue(const Asset& asset);
    // The sheet anchored at a rectangle of the table (inTable) or the collection view.
    virtual void share(platform::Rect rect, bool inTable);
    virtual std::optional<platform::Pasteboard::Item> shareItem();
    virtual std::optional<std::string> shareLink() const;
    virtual std::vector<SwipeAction> accessibilityActions() const;
    std::string shareSubject() const;
    std::optional<platform::Pasteboard::Item> sharePlaceholder() { return shareItem(); }

    std::optional<platform::Pasteboard::Item> placeholderItem(platform::ShareSheet& sheet) override;
    std::optional<platform::Pasteboard::Item> itemForActivityType(platform::ShareSheet& sheet, std::string_view activityType) override;
    std::optional<std::string> subjectForActivityType(platform::ShareSheet& sheet, std::string_view activityType) override;

    // The kinds no content share offers (the options handler's list).
    static const std::vector<std::string>& excludedActivityTypes();

private:
    std::weak_ptr<platform::ViewController> controller_;
    std::weak_ptr<platform::ListView> tableView_;
    std::weak_ptr<platform::GridView> collectionView_;
};

}  // namespace zova
