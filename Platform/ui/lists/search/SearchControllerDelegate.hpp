#pragma once
// What a search controller tells as it becomes active (presents) and inactive (dismisses). Held
// weakly.

namespace platform {

class SearchController;

class SearchControllerDelegate {
public:
    virtual ~SearchControllerDelegate() = default;
    virtual void willPresentSearchController(SearchController&) {}
    virtual void didPresentSearchController(SearchController&) {}
    virtual void willDismissSearchController(SearchController&) {}
    virtual void didDismissSearchController(SearchController&) {}
};

}  // namespace platform
