// Least forms of the collection screen's rows and actions until their own files land: every row
// an empty cell, no swipes, taps and sheets do nothing.

#include "Platform/ui/lists/table/ListCell.hpp"
#include "Zova/collections/ui/CollectionDetailViewController.hpp"

namespace zova {

// Gives the collection screen's list, swipe and presentation callbacks inert answers: a bare cell,
// an empty optional, a null pointer or no work at all. Nothing here reads the entries, the data
// source or other state of the screen, so the calls can come in any order and leave nothing
// behind. The one path that passes control on is a row tap, which goes from didSelectRow to
// selectEntry and ends there.
std::shared_ptr<platform::ListCell> CollectionDetailViewController::makeCell(platform::ListView&, const platform::IndexPath&,
                                                                             const ZOVAEntity::Key&) {
    return std::make_shared<platform::ListCell>();
}

// The empty optional means that the entry has no content item, whatever its type, so a caller has
// to test the result before using it.
std::optional<Asset> CollectionDetailViewController::makeAsset(const ZOVAEntity&) { return std::nullopt; }

// Answers true for each path without looking at the entry, so a row counts as editable even though
// both swipe methods below return no configuration.
bool CollectionDetailViewController::canEditEntry(const platform::IndexPath&) { return true; }

void CollectionDetailViewController::selectEntry(const platform::IndexPath&) {}

// Passes on only the path, so selectEntry can also be called where no list view is at hand.
void CollectionDetailViewController::didSelectRow(platform::ListView&, const platform::IndexPath& path) { selectEntry(path); }

std::shared_ptr<platform::SwipeActionsConfiguration> CollectionDetailViewController::leadingSwipeActions(
    platform::ListView&, const platform::IndexPath&) {
    return nullptr;
}

std::shared_ptr<platform::SwipeActionsConfiguration> CollectionDetailViewController::trailingSwipeActions(
    platform::ListView&, const platform::IndexPath&) {
    return nullptr;
}

void CollectionDetailViewController::handleSwipeActionCompleted(SwipeAction, const platform::IndexPath&,
                                                                 const std::shared_ptr<AssetActionsController>&) {}

void CollectionDetailViewController::reloadEntry(const platform::IndexPath&) {}

void CollectionDetailViewController::openCourse(const ZOVAEntity&) {}

void CollectionDetailViewController::moreOptions() {}

void CollectionDetailViewController::showDescriptionControllerWith(const std::optional<std::string>&,
                                                                   const std::optional<std::string>&) {}

void CollectionDetailViewController::openRelatedCollection(const Collection&) {}

void CollectionDetailViewController::openBadge(const std::shared_ptr<NUVAchievementBadgeUserData>&) {}

std::shared_ptr<CollectionImageView> CollectionDetailViewController::headerCollectionImageView() { return nullptr; }

std::shared_ptr<platform::PresentationController> CollectionDetailViewController::presentationControllerFor(
    const std::shared_ptr<platform::ViewController>&, const std::shared_ptr<platform::ViewController>&,
    const std::shared_ptr<platform::ViewController>&) {
    return nullptr;
}

// Leaves both reference parameters as they came in, so the popover's rect and view stay what the
// caller passed.
void CollectionDetailViewController::popoverPresentationControllerWillRepositionPopover(platform::PopoverPresentationController&,
                                                                                         platform::Rect&,
                                                                                         std::shared_ptr<platform::View>&) {}

}  // namespace zova
