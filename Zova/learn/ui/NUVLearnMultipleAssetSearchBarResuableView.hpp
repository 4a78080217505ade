#pragma once
// The search row of the collection screen: a grid cell holding the search bar (layout and reuse
// identifier "CIDSearchBar").

#include <memory>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class SearchField;
}

namespace zova {

class NUVLearnMultipleAssetSearchBarResuableView : public platform::GridCell {
public:
    static constexpr const char* ReuseIdentifier = "CIDSearchBar";

    NUVLearnMultipleAssetSearchBarResuableView();
    std::string_view className() const override { return "NUVLearnMultipleAssetSearchBarResuableView"; }
    static void registerLayout();

    std::shared_ptr<platform::SearchField> searchBar() const { return searchBar_.lock(); }

private:
    std::weak_ptr<platform::SearchField> searchBar_;
};

}  // namespace zova
