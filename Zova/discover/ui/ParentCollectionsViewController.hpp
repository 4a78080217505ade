#pragma once
// The collections that contain a piece of content, as the options sheet's parent row opens them.
// Its least form until the collections screens come: titled, one plain row per collection title.
// Main thread only.

#include <memory>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/lists/table/ListView.hpp"

namespace zova {

class NUVGuidedLearningUserData;

class ParentCollectionsViewController : public platform::ViewController, public platform::ListViewDataSource {
public:
    static constexpr const char* TitleKey = "VST.VIEWPARENTCOLLECTION.TITLE";
    static constexpr const char* CellIdentifier = "parentCollectionCell";

    explicit ParentCollectionsViewController(platform::ListView::Style style = platform::ListView::Style::Plain);
    std::string_view className() const override { return "ParentCollectionsViewController"; }

    std::vector<std::shared_ptr<NUVGuidedLearningUserData>> collections;

    platform::ListView::Style style() const { return style_; }
    std::shared_ptr<platform::ListView> tableView() const { return tableView_; }

    void loadView() override;
    void viewDidLoad() override;
    std::size_t numberOfRows(platform::ListView&, std::size_t) override { return collections.size(); }
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;

private:
    platform::ListView::Style style_;
    std::shared_ptr<platform::ListView> tableView_;
};

}  // namespace zova
