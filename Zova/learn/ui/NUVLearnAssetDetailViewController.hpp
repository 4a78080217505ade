#pragma once
// The asset detail pager: one learn asset per page, swiped or stepped through, with the toolbar of
// what can be done with the current asset. One class, its operations spread over files by concern:
// core and paging (NUVLearnAssetDetailViewController.cpp and ...Paging/Layout), toolbar state
// (...ToolbarState.cpp), lookup and loading (...Lookup.cpp), opening content (...Opening.cpp) and
// the download, view and delete actions (...Actions.cpp). Main thread only.

#include <cstdint>
#include <memory>

#include "Zova/kit/NUVFetchedResultsViewController.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailDelegate.hpp"

namespace zova {

class NUVLearnAssetDetailViewController : public NUVFetchedResultsViewController,
                                          public NUVLearnAssetDetailDelegate {
public:
    NUVLearnAssetDetailViewController();
    ~NUVLearnAssetDetailViewController() override;
    std::string_view className() const override { return "NUVLearnAssetDetailViewController"; }

    // --- core and paging ---
    void markCurrentAsset(const std::shared_ptr<NUVLearnAssetUserData>& asset) override;
    // --- end core and paging ---

    // --- toolbar state, favourite and title ---
    // --- end toolbar state ---

    // --- lookup, loading and image paths ---
    // --- end lookup ---

    // --- opening content ---
    // --- end opening ---

    // --- download, view and delete ---
    // --- end actions ---

    // --- transitions ---
    // --- end transitions ---

private:
    // --- core state ---
    // --- end core state ---

    // --- toolbar state members ---
    // --- end toolbar state members ---

    // --- lookup members ---
    // --- end lookup members ---

    // --- opening members ---
    // --- end opening members ---

    // --- actions members ---
    // --- end actions members ---
};

}  // namespace zova
