#pragma once
// A staged program's sublevels, level by level, in a searchable list: the program is loaded from
// the back end into the store when its row is tapped in the staging programs list, then read again
// on the main context; a tap on a sublevel opens its staging preview through the program screens'
// hook. A failed load or a program missing afterwards leaves an empty list, without a message.
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Platform/ui/lists/search/SearchResultsUpdating.hpp"

namespace platform {
class SearchController;
}  // namespace platform

namespace zova {

class LoadingBackgroundView;
class NUVProgram;
class NUVProgramSublevel;

class StagingProgramLevelsListViewController : public platform::ListViewController, public platform::SearchResultsUpdating {
public:
    static constexpr const char* CellIdentifier = "ProgramLevelListCell";
    static constexpr const char* RowFormat = "%1$@ • %2$@";
    using Sublevels = std::vector<std::shared_ptr<NUVProgramSublevel>>;

    StagingProgramLevelsListViewController();
    std::string_view className() const override { return "StagingProgramLevelsListViewController"; }

    Sublevels allSubLevels;
    Sublevels filteredSubLevels;
    std::shared_ptr<platform::SearchController> searchController;
    std::optional<std::int64_t> ulmarProgramID;
    // Of the main context.
    std::shared_ptr<NUVProgram> program;
    std::shared_ptr<LoadingBackgroundView> loadingView;

    bool isLoading() const { return isLoading_; }
    void setIsLoading(bool loading);
    void updateLoadingState();

    // Loads the program (no store) from the back end, shows the loading state meanwhile and
    // lists its sublevels once it is stored.
    void loadProgram(std::int64_t programID);
    // The load's answer, on the main thread.
    void programLoadFinished(bool failed, std::int64_t programID);
    void rebuildSubLevels();
    bool isFiltering() const;
    const Sublevels& shownSubLevels() const { return isFiltering() ? filteredSubLevels : allSubLevels; }
    // "title • level title", through the display text's format.
    static std::string rowText(const NUVProgramSublevel& sublevel);

    void updateSearchResults(platform::SearchController& controller) override;
    void viewDidLoad() override;
    std::size_t numberOfRows(platform::ListView&, std::size_t) override { return shownSubLevels().size(); }
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;
    std::string describeLine() const override;

private:
    bool isLoading_ = false;
};

}  // namespace zova
