#pragma once
// The tablet split view's primary column: six destinations in three sections (search; the app's
// name over Discover, For You, Achievements; the manage heading over saved content and profile).
// The show rows put the root controller's navigation controller of their screen into the
// secondary column; the button rows present their screen modally. For You carries the in-app
// alert count. A plain controller holding a table, from its layout resource (table, search
// field, the two cell prototypes); run-time name "Zova.PrimaryMenuTableViewController".
// Main thread only.

#include <memory>
#include <optional>

#include "Platform/foundation/IndexPath.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/shell/PrimaryMenuButtonTableViewCellDelegate.hpp"
#include "Zova/shell/PrimaryMenuRowKind.hpp"
#include "Zova/shell/PrimaryMenuSectionKind.hpp"

namespace platform {
class LayoutConstraint;
class NavigationController;
class StackView;
}  // namespace platform

namespace zova {

class PrimaryMenuTableViewCell;
class VestraNavigationDataSource;

class PrimaryMenuTableViewController : public platform::ViewController,
                                       public platform::ListViewDataSource,
                                       public platform::ListViewDelegate,
                                       public platform::SearchFieldDelegate,
                                       public PrimaryMenuButtonTableViewCellDelegate {
public:
    static constexpr const char* ClassName = "Zova.PrimaryMenuTableViewController";
    static constexpr double DismissDelay = 0.5;
    static constexpr double AnnounceDelay = 1.0;

    PrimaryMenuTableViewController();
    ~PrimaryMenuTableViewController() override;
    std::string_view className() const override { return ClassName; }
    // The menu's layout and its two cells' (once, before the first menu loads).
    static void registerLayouts();

    std::shared_ptr<platform::ListView> tableView() const { return tableView_.lock(); }
    std::shared_ptr<platform::SearchField> searchField() const { return searchField_.lock(); }
    std::shared_ptr<VestraNavigationDataSource> navigationDataSource() const { return navigationDataSource_.lock(); }
    void setNavigationDataSource(const std::shared_ptr<VestraNavigationDataSource>& source) { navigationDataSource_ = source; }
    const std::optional<platform::IndexPath>& lastSelectedIndexPath() const { return lastSelectedIndexPath_; }
    std::shared_ptr<platform::StackView> adminModeStackView() const { return adminModeStackView_; }
    std::shared_ptr<platform::LayoutConstraint> adminModeLabelTrailing() const { return adminModeLabelTrailing_; }
    std::shared_ptr<platform::LayoutConstraint> adminModeLabelRightToLeftConstraint() const {
        return adminModeLabelRightToLeftConstraint_;
    }

    static const std::vector<PrimaryMenuRowKind>& rows(PrimaryMenuSectionKind kind) { return PrimaryMenuSectionKinds::rows(kind); }

    // Into the secondary column; nothing for none.
    void showDetail(const std::shared_ptr<platform::NavigationController>& navigation);
    // Marks the kind's row (the button kinds present their screen instead); shows nothing.
    void selectRow(PrimaryMenuRowKind kind);
    void presentSavedContent();
    void presentProfile();
    void updateForYouBadge();
    void setForYouBadge(std::int64_t count, PrimaryMenuTableViewCell& cell);
    void announceDetailScreen(const std::shared_ptr<platform::NavigationController>& navigation);
    std::shared_ptr<platform::View> headerView(std::size_t section);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

    std::size_t numberOfSections(platform::ListView&) override { return PrimaryMenuSectionKinds::count; }
    std::size_t numberOfRows(platform::ListView&, std::size_t section) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    std::optional<std::string> titleForHeader(platform::ListView&, std::size_t section) override;
    std::shared_ptr<platform::View> viewForHeader(platform::ListView&, std::size_t section) override { return headerView(section); }
    std::optional<platform::IndexPath> willSelectRow(platform::ListView&, const platform::IndexPath& path) override;
    void didSelectRow(platform::ListView&, const platform::IndexPath& path) override;
    bool searchBarShouldBeginEditing(platform::SearchField&) override;
    void primaryMenuButtonCellPressed(PrimaryMenuButtonTableViewCell& cell) override;

private:
    static std::optional<PrimaryMenuRowKind> kindAt(const platform::IndexPath& path);
    std::shared_ptr<platform::ListCell> configureMenuCell(platform::ListView& list, const platform::IndexPath& path);
    std::shared_ptr<platform::ListCell> configureButtonCell(platform::ListView& list, const platform::IndexPath& path);
    void applyTextSizeRule();
    void reselect();
    std::shared_ptr<platform::NavigationController> navigationFor(PrimaryMenuRowKind kind) const;

    std::weak_ptr<platform::ListView> tableView_;
    std::weak_ptr<platform::SearchField> searchField_;
    std::weak_ptr<VestraNavigationDataSource> navigationDataSource_;
    std::shared_ptr<platform::StackView> adminModeStackView_;
    std::shared_ptr<platform::LayoutConstraint> adminModeLabelTrailing_;
    std::shared_ptr<platform::LayoutConstraint> adminModeLabelRightToLeftConstraint_;
    std::shared_ptr<platform::LayoutConstraint> adminModeStackLeading_;
    std::optional<platform::IndexPath> lastSelectedIndexPath_;
    platform::NotificationCenter::Observation alertCountObservation_;
};

}  // namespace zova
