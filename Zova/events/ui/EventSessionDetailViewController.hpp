#pragma once
// One session of a training event: the session header on top, the course's pre-work and post-work
// rows below (the course materials table), the calendar entry for the session's event, the
// course's options sheet behind the more button and Done when presented modally. Shows a stored
// session, or the stand-in record of one the learner holds none of. The opener sets the fields
// before the view loads; later changes reconfigure nothing. Each later appearance asks the server
// for the event again and rebuilds the rows from the store; the header stays as first configured.
// Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/calendar/CalendarEntryEditViewDelegate.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Platform/ui/presentations/TransitioningDelegate.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/data/NUVCourseMaterialType.hpp"

namespace platform {
class BarButtonItem;
class Label;
}  // namespace platform

namespace zova {


class CourseMaterialsDataSourceDelegate;
class NUVTrainingSession;
class SessionDetailHeaderView;

class EventSessionDetailViewController : public platform::ListViewController,
                                         public platform::CalendarEntryEditViewDelegate,
                                         public platform::TransitioningDelegate {
public:
    static constexpr const char* StoryboardIdentifier = "SBIDEventSessionDetailVC";
    static constexpr const char* TitleKey = "VST.EVENT.SESSION.TITLE";
    static constexpr const char* DoneTitleKey = "VST.DONE.TITLE";
    static constexpr const char* MoreLabelKey = "VST.MORE.ACCESSIBILITY_LABEL";
    static constexpr const char* MoreSymbol = "ellipsis.circle.fill";
    static constexpr const char* CloseAction = "close";
    static constexpr const char* MoreOptionsAction = "moreOptions";
    static constexpr double OptionsPopoverWidth = 375;
    static constexpr double OptionsPopoverHeight = 273;

    EventSessionDetailViewController();
    ~EventSessionDetailViewController() override;
    std::string_view className() const override { return "EventSessionDetailViewController"; }

    // Adds the screen to the "Discover" scene (instantiateEventSessionDetailVC answers it).
    static bool registerScreen();
    // The scene's screen with what an opener hands over; none when the scene makes another kind.
    static std::shared_ptr<EventSessionDetailViewController> make(const ContentScreenHooks::SessionDetail& detail);

    std::shared_ptr<NUVTrainingSession> session;
    std::optional<UnavailableSession> unavailableSession;
    bool showLinkToEvent = false;
    bool showPostQSP = false;

    std::shared_ptr<SessionDetailHeaderView> sessionHeaderView() const { return sessionHeaderView_; }
    std::shared_ptr<CourseMaterialsDataSourceDelegate> courseMaterialsDatasource() const { return courseMaterialsDatasource_; }
    bool viewHasAppeared() const { return viewHasAppeared_; }
    std::shared_ptr<platform::BarButtonItem> moreButtonItem() const { return moreItem_; }
    // The header's title and description labels.
    std::shared_ptr<platform::Label> titleLabel() const;
    std::shared_ptr<platform::Label> descriptionLabel() const;

    void close();
    void moreOptions();
    // The options sheet's record: from the stand-in when set, else from the session's course;
    // none with neither.
    std::optional<Asset> optionsAsset() const;
    // Fits the header to its content and gives it to the table again when its size changed.
    void sizeHeaderToFit();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

    void calendarEntryEditDidComplete(platform::CalendarEntryEditViewController& editor, platform::CalendarEntryEditAction action) override;
    std::shared_ptr<platform::PresentationController> presentationControllerFor(
        const std::shared_ptr<platform::ViewController>& presented, const std::shared_ptr<platform::ViewController>& presenting,
        const std::shared_ptr<platform::ViewController>& source) override;

    std::string describeLine() const override;

private:
    std::weak_ptr<EventSessionDetailViewController> weakSelf();
    void setUpHeaderView();
    void addDoneButtonWhenPresented();
    void addToCalendar(const std::shared_ptr<NUVTrainingSession>& shown);
    void showEventDetail(const std::shared_ptr<NUVTrainingSession>& shown);
    void captureCourseViewed();
    void refreshSession();
    void finishRefresh(const std::shared_ptr<class NUVTrainingEvent>& event, std::int64_t sessionID);

    std::shared_ptr<SessionDetailHeaderView> sessionHeaderView_;
    std::shared_ptr<CourseMaterialsDataSourceDelegate> courseMaterialsDatasource_;
    std::shared_ptr<platform::BarButtonItem> moreItem_;
    bool viewHasAppeared_ = false;
};

}  // namespace zova
