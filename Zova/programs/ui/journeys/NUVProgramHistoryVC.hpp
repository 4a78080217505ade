#pragma once
// A program's past activities by month, reached from the older journey screen (scene "ForYou",
// identifier "NUVProgramHistoryVC"). It asks the back end for the program's history once per view
// load and shows the loading view meanwhile; then the stored records, newest first, under their
// month titles (a month once shown stays, even when a later build finds none of it), or the
// no-activities view. A failed request shows what is stored. Main thread; the request's
// completion and the images notification may come on any queue.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"

namespace platform {
class Label;
class View;
}  // namespace platform

namespace zova {

class NUVProgram;
class NUVProgramHistory;

class NUVProgramHistoryVC : public platform::ListViewController {
public:
    static constexpr const char* StoryboardIdentifier = "NUVProgramHistoryVC";
    // The layout of the two background views (the screen's own outlets).
    static constexpr const char* LayoutName = "NUVProgramHistoryVC";
    static constexpr const char* HistoryCellIdentifier = "historyCell";
    static constexpr const char* TitleKey = "NUV.PROGRAM.PAST.ACTIVITIES.TITLE";
    static constexpr const char* NoActivitiesKey = "NUV.PROGRAM.PAST.NOACTIVITIES.TITLE";
    static constexpr const char* LoadingKey = "VST.LOADING.TITLE";
    static constexpr const char* ImagesFetchedNotification = "ProgramHistoryImagesFetchedNotification";
    static constexpr double RowHeight = 90;

    NUVProgramHistoryVC();
    ~NUVProgramHistoryVC() override;
    std::string_view className() const override { return "NUVProgramHistoryVC"; }

    // The screen as the scene makes it: its background views loaded from its layout.
    static std::shared_ptr<NUVProgramHistoryVC> instantiate();
    // The layouts of the screen and of its "historyCell" row.
    static void registerLayouts();
    // Contributes the screen to the "ForYou" scene (from the app wiring).
    static bool registerScreen();

    // Set by the opener before the view loads.
    std::shared_ptr<NUVProgram> program;
    // The month sections in display order.
    std::vector<std::string> arrayOfMonths;
    std::map<std::string, std::vector<std::shared_ptr<NUVProgramHistory>>> historyForMonths;

    std::shared_ptr<platform::View> noActivitiesView;
    std::shared_ptr<platform::View> loadingView;
    std::shared_ptr<platform::Label> noActivitiesLabel() const { return noActivitiesLabel_.lock(); }
    std::shared_ptr<platform::Label> loadingLabel() const { return loadingLabel_.lock(); }

    // Reloads the rows on the main queue (the images notification's handler).
    void reloadImages();
    // The month sections from the program's stored records (after the request, whatever its
    // outcome); a month already listed stays.
    void buildHistorySections();

    void viewDidLoad() override;
    std::size_t numberOfSections(platform::ListView& list) override;
    std::size_t numberOfRows(platform::ListView& list, std::size_t section) override;
    std::optional<std::string> titleForHeader(platform::ListView& list, std::size_t section) override;
    void willDisplayHeaderView(platform::ListView& list, platform::View& view, std::size_t section) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    std::string describeLine() const override;

private:
    void fetchHistory();
    std::size_t numberOfRowsInMonth(const std::string& month) const;
    void styleHeaderView(platform::View& header);
    void showBackground(const std::shared_ptr<platform::View>& view);

    std::weak_ptr<platform::Label> noActivitiesLabel_, loadingLabel_;
    platform::NotificationCenter::Observation imagesObservation_;
};

}  // namespace zova
