#pragma once
// What a search controller tells about its text: on activation, after each change of the text
// and on cancel (the text then empty). Held weakly by the controller.

namespace platform {

class SearchController;

class SearchResultsUpdating {
public:
    virtual ~SearchResultsUpdating() = default;
    virtual void updateSearchResults(SearchController& controller) = 0;
};

}  // namespace platform
