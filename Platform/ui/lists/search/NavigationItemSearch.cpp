// The navigation item's search field and where its bar shows it: under the title, the bar taller
// by the field, kept while the list scrolls (the callers keep it visible; hiding it on scroll is
// not built). While the search presents its own screen the field is there, not in the bar.
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/lists/search/SearchController.hpp"

namespace platform {

namespace {

constexpr double itemSearchFieldHeight = 52;

}  // namespace

void NavigationItem::setSearchController(std::shared_ptr<SearchController> controller) {
    searchController_ = std::move(controller);
    changed();
}

void NavigationItem::setHidesSearchBarWhenScrolling(bool hides) {
    hidesSearchBar_ = hides;
    changed();
}

std::shared_ptr<View> NavigationBar::itemSearchField() const {
    auto top = topItem();
    auto search = top ? top->searchController() : nullptr;
    if (!search) return nullptr;
    auto field = search->searchBar();
    // Presented in the search screen: it is there.
    if (field->superview() && field->superview().get() != this) return nullptr;
    return field;
}

double NavigationBar::searchFieldHeight() const {
    auto top = topItem();
    return top && top->searchController() ? itemSearchFieldHeight : 0;
}

}  // namespace platform
