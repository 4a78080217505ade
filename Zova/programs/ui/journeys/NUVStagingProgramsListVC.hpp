#pragma once
// The administrators' list of staged and published programs: one request for both when the view
// loads, a scope switch (the navigation item's title view) and a search that only filter what
// came, and a tap that loads the program and pushes its levels list. Loading shows the loading
// view as the table's background. Main thread only; the answer arrives on the main thread.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Platform/ui/lists/search/SearchResultsUpdating.hpp"
#include "Zova/programs/ui/journeys/ProgramScope.hpp"

namespace platform {
class SearchController;
class SegmentPicker;
}  // namespace platform

namespace zova {

class LoadingBackgroundView;
struct NUVLearnerProgram;

class NUVStagingProgramsListVC : public platform::ListViewController,
                                 public platform::SearchResultsUpdating,
                                 public platform::SearchFieldDelegate {
public:
    static constexpr const char* CellIdentifier = "programListCell";
    static constexpr const char* StagedTitleKey = "NUV.STAGING.SCOPE.STAGED.TITLE";
    static constexpr const char* PublishedTitleKey = "NUV.STAGING.SCOPE.PUBLISHED.TITLE";
    static constexpr double EstimatedRowHeight = 60;
    using Programs = std::vector<std::shared_ptr<const NUVLearnerProgram>>;

    NUVStagingProgramsListVC();
    std::string_view className() const override { return "NUVStagingProgramsListVC"; }

    std::shared_ptr<platform::SegmentPicker> segmentedControl;
    std::shared_ptr<const NUVLearnerProgram> selectedProgram;
    ProgramScope selectedScope = ProgramScope::Staged;
    // The rows shown, and everything the back end returned.
    Programs programs;
    std::shared_ptr<platform::SearchController> searchController;
    Programs allPrograms;
    std::shared_ptr<LoadingBackgroundView> loadingView;

    bool isLoading() const { return isLoading_; }
    void setIsLoading(bool loading);
    void updateLoadingState();

    void scopeChanged();
    void filterPrograms();
    void updateSearchResults(platform::SearchController& controller) override;
    void searchBarSearchButtonClicked(platform::SearchField& field) override;

    void viewDidLoad() override;
    std::size_t numberOfRows(platform::ListView&, std::size_t) override { return programs.size(); }
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;
    std::string describeLine() const override;

private:
    std::string searchText() const;

    bool isLoading_ = false;
};

}  // namespace zova
