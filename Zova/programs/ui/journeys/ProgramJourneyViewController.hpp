#pragma once
// A program's journey through its levels. This is its least form: titled by the program, one row
// with the current level's title and one with the level's progress as a percentage. The dashboard
// makes it with a plain layout (it installs its own list when its view loads), sets
// `journeyDetails` and presents it in a navigation controller of its own. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/controllers/GridViewController.hpp"
#include "Zova/programs/ui/journeys/ProgramJourneyDetails.hpp"

namespace zova {

class ProgramJourneyViewController : public platform::GridViewController {
public:
    static constexpr const char* RowIdentifier = "ProgramJourneyRow";

    explicit ProgramJourneyViewController(std::shared_ptr<platform::GridLayout> layout);
    ~ProgramJourneyViewController() override;
    std::string_view className() const override { return "ProgramJourneyViewController"; }

    // None: opened before the dashboard had its data; the screen shows no rows.
    std::optional<ProgramJourneyDetails> journeyDetails;

    // The texts of the rows as they show now: the level's title, then its progress ("40%").
    std::vector<std::string> rowTexts() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::size_t numberOfSections(platform::GridView&) override { return 1; }
    std::size_t numberOfItems(platform::GridView&, std::size_t) override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override;
};

}  // namespace zova
