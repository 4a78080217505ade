/*
 * Builds a list as the controller's whole view and fills it from the public collections vector,
 * which the list reads through the data source methods, so it has to be filled before the list
 * asks for rows.
 */
#include "Zova/discover/ui/ParentCollectionsViewController.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

ParentCollectionsViewController::ParentCollectionsViewController(platform::ListView::Style style) : style_(style) {}

void ParentCollectionsViewController::loadView() {
    tableView_ = std::make_shared<platform::ListView>(platform::Rect{}, style_);
    tableView_->registerCell<platform::ListCell>(CellIdentifier);
    setView(tableView_);
}

void ParentCollectionsViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
    // The cast goes through the concrete class because the data source is a second base, unrelated
    // to the view controller base. shared_from_this also means the controller must already be
    // owned by a shared_ptr.
    tableView_->setDataSource(std::static_pointer_cast<platform::ListViewDataSource>(
        std::static_pointer_cast<ParentCollectionsViewController>(shared_from_this())));
}

std::shared_ptr<platform::ListCell> ParentCollectionsViewController::cellForRow(platform::ListView& list,
                                                                                const platform::IndexPath& path) {
    auto cell = list.dequeueReusableCell(CellIdentifier, path);
    const auto& collection = collections.at(path.row);
    auto meta = collection ? collection->guidedLearningMetaData() : nullptr;
    // The text is set even without metadata, so a dequeued cell can't keep the title of its
    // earlier row.
    if (auto label = cell->textLabel()) label->setText(meta ? std::optional<std::string>(meta->title()) : std::nullopt);
    return cell;
}

}  // namespace zova
