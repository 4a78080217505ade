#pragma once
// A list of assets to choose from, presented when a link names several: one row per item with
// its title, under the localized title, and Done to close it. The search results' own rows come
// with search. Main thread only.

#include <memory>
#include <string_view>
#include <vector>

#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Zova/search/ui/SearchItem.hpp"

namespace zova {

class AllAssetsListViewController : public platform::ListViewController {
public:
    static constexpr const char* TitleKey = "VST.ALLASSETS.TITLE";
    static constexpr const char* CellIdentifier = "AllAssetsCell";

    explicit AllAssetsListViewController(platform::ListView::Style style = platform::ListView::Style::Plain);
    std::string_view className() const override { return "AllAssetsListViewController"; }

    const std::vector<SearchItem>& resources() const { return resources_; }
    // Shows the items (reloads a loaded list).
    void setResources(std::vector<SearchItem> resources);

    void viewDidLoad() override;
    std::size_t numberOfRows(platform::ListView& list, std::size_t section) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;

private:
    std::vector<SearchItem> resources_;
};

}  // namespace zova
