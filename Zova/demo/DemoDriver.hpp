#pragma once
// The demo's learner, driving the launched app through its screens as a user would: it waits for
// the sign-in screen, taps sign in, answers the sign-on chooser with the corporate sign-on, waits
// through the downloading text to the main screen, prints what the sign-in stored, declines the
// device-registration prompt when the learner is due one (waiting for it), visits For You and
// Search, opens the dashboard of the learner's monthly program there (its own step), opens "zova://for-you" and "zova://discover" as links from outside, opens "zova://event/5101" (the event detail with its picture and pin, its prerequisites into the course-work screen and back), waits for Discover
// to show the tenant's spotlights, short videos and wrappers with their pictures, taps the first
// spotlight and comes back from what it opened, opens the tenant's first collection from its
// spotlight and comes back, saves an asset from its viewer's options sheet and comes back, runs
// the demo's own steps (what no screen runs yet:
// the package download, that package's interactivity played directly and closed, the welcome
// video played in the hosted player and closed, the viewer's page, the document asset in the
// PDF player, the communications fetch), logs out through the root controller and waits for the sign-in screen
// and for the back end to have dropped the token. Each step has a time limit; the run stops at
// the first step that fails (an alert the app shows on the way fails the step with its texts)
// and prints it. The screens it passes go to the screen recorder when that is on. Main thread
// only, after the application launched.

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>

#include "Platform/ui/testing/TestDriver.hpp"

namespace platform {
class Application;
class View;
class NavigationController;
class ViewController;
}  // namespace platform

namespace zova {

class DiscoverViewController;
class NUVAppRootViewController;
class NUVPersistentStore;

class DemoDriver {
public:
    // Real seconds one step may take before the run gives up on it.
    static constexpr double StepTimeoutSeconds = 30;
    // The chooser's action the demo's learner taps.
    static constexpr const char* ChosenSignOn = "TrelbyConnect";
    static constexpr const char* SignInButtonTitleKey = "NUV.SIGNIN.SIGNIN.BUTTON.TITLE";
    static constexpr const char* DownloadingTitleKey = "NUV.LEARNER.CONTENT.DOWNLOADING.MESSAGE.TITILE";
    // The root controller's house work (the idle learners' clean-up, the offline upload) and the
    // device-registration prompt come this long after the main screen shows, when its update
    // check is answered at once.
    static constexpr double MainScreenDelayedWorkSeconds = 2.5;
    // What the app shows while its server is in maintenance.
    static constexpr const char* MaintenanceScreen = "NUVMaintenanceViewController";
    // The prompt to register the device in hand, which the demo's learner declines.
    static constexpr const char* DeviceRegistrationScreen = "ProgramDeviceRegistrationViewController";
    static constexpr const char* DontRegisterTitleKey = "VST.PROGRAMDEVICE.DONTREGISTER.BUTTON.TITLE";
    // The request that drops the learner's token at the back end.
    static constexpr const char* LogoutMethod = "DELETE";
    static constexpr const char* LogoutPathSuffix = "/authentication/authtoken";
    static constexpr const char* ConfigurationPathSuffix = "/NUVService/configuration";
    // The welcome video the demo plays in the hosted player.
    static constexpr std::int64_t HostedVideoAssetID = 2001;

    // With the store every feature's services use.
    DemoDriver(std::ostream& out, std::shared_ptr<platform::Application> application, NUVPersistentStore& store,
               double stepTimeoutSeconds = StepTimeoutSeconds);

    // True when every step passed; either way returns only once the requests and saves the run
    // started have ended (false when they outlast the step time).
    [[nodiscard]] bool run();

    platform::TestDriver& driver() { return driver_; }

private:
    bool walk();
    bool signIn();
    bool printStored();
    bool answerDeviceRegistration();
    bool visitTabs();
    // Links handed to the running app as another program opening them would: For You, then Discover.
    bool followLinks();
    // The event link: the detail of EventDetailID with its picture and its venue's pin, its
    // prerequisites row tapped into the course-work screen and back, then back on Discover
    // (DemoDriverEvent.cpp).
    static constexpr const char* EventLink = "zova://event/5101";
    static constexpr std::int64_t EventDetailID = 5101;
    bool openEventDetail();
    // For You's See All of its events: the invited and active lists recorded, event EventDetailID
    // opened from the active one and left, then back on For You (DemoDriverAllEvents.cpp).
    bool openAllEvents();
    // For You scrolled to the knowledge boost card once its ring has filled, the card tapped into
    // the boost's detail and back, then Discover again (DemoDriverBoost.cpp).
    bool openKnowledgeBoost();
    // The session of course SessionCourseID pushed on For You with its post work, its resources row
    // tapped into the course's resources and back; then the event detail of EventDetailID presented
    // as `--open-event` presents it, its schedule pushed from the header and the sheet closed with
    // Done (DemoDriverCourses.cpp).
    static constexpr std::int64_t SessionCourseID = 7101;
    bool openSessionDetail();
    bool openEventScreen();
    bool followLink(const char* step, const char* link, const std::shared_ptr<platform::ViewController>& tab,
                    const char* name);
    // The downloaded package in the interactivity player, launched directly over the screen on
    // show, then closed (DemoDriverInteractivity.cpp).
    bool playInteractivity();
    // The welcome video in the hosted player over the screen on show, until it played its first
    // second, then closed (DemoDriverHostedVideo.cpp).
    bool playHostedVideo();
    // The asset with a page of its own in the content viewer, until the page's load ended, then
    // closed (DemoDriverViewer.cpp).
    static constexpr std::int64_t ViewerAssetID = 2008;
    bool openViewer();
    // The document asset downloaded and opened in the PDF player over the screen on show, until
    // its load ended and it counted as completed, then closed with Done (DemoDriverPDF.cpp).
    static constexpr std::int64_t PDFAssetID = 2006;
    bool openPDFPlayer();
    bool logOut();
    // Discover with the tenant's spotlights and short videos showing their pictures, scrolled to
    // its wrappers showing theirs and back; the first spotlight tapped, what it opened, then back
    // on Discover (DemoDriverDiscover.cpp).
    static constexpr const char* FirstSpotlightCell = "LargeFeaturedCollectionViewCell";
    static constexpr const char* ShortVideoCell = "ZOVAPlusCell";
    static constexpr const char* WrapperCell = "CollectionWrapperCell";
    bool openFirstSpotlight();
    // Discover's spotlight of the tenant's first collection tapped: its collection screen shown
    // with its sections and rows, then back on Discover (DemoDriverCollection.cpp).
    static constexpr std::int64_t CollectionID = 9101;
    bool openCollection();
    // Discover's spotlight of an asset the learner has not saved tapped: the viewer's options
    // button, the sheet, its Save row, the bezel over the viewer; then the saved-content sync
    // keeps the item (the tenant lists it), and back on Discover (DemoDriverOptions.cpp).
    bool saveFromTheOptionsSheet();
    // Saved content opened by its link (wrapped over the tab's screen): the tenant's saved items
    // listed, the title order picked, collection CollectionID opened from the list and left, the
    // list closed (DemoDriverSaved.cpp).
    static constexpr const char* SavedContentLink = "zova://saved-content";
    bool openSavedContent();
    bool closeSavedContent(const char* step, const std::shared_ptr<platform::NavigationController>& stack);
    // Back on Discover from what a tap there opened: a presented stack dismissed, a pushed screen
    // left by the bar's back button; then the screen recorded under that name.
    bool backToDiscover(const char* step, const std::shared_ptr<platform::ViewController>& discover, const std::string& recordName);
    // Discover on show in its tab with its content list; else none, the step failed.
    std::shared_ptr<DiscoverViewController> discoverOnShow(const char* step);
    // Which of the cells is not in the window, or shows no picture.
    std::string missingPictures(std::initializer_list<const char*> cellClasses);
    // Discover selected, until an award of the launch's upload is in the achievement banner at
    // its place below the top (DemoDriverBanner.cpp).
    bool showAchievementBanner();
    // To the background and back: the refresh timer stopped and scheduled again, the launch group
    // run again, its requests printed (DemoDriverForeground.cpp).
    bool returnFromBackground();
    // Runs the main loop until `reached` holds, up to the step's time. An alert the app shows
    // meanwhile (unless alerts are what the step waits for), its maintenance screen or its
    // termination ends the step.
    bool waitFor(const char* step, const std::function<bool()>& reached, bool alertsAllowed = false);
    bool failed(const char* step, const std::string& why);
    // Taps as a person does, once nothing (a banner, say) lies over the place: a view at its
    // centre, a bar item of the topmost bars by its title or label, the back button
    // (DemoDriverTaps.cpp). A place that is not on screen fails the step at once; one covered
    // longer than the step's time fails it then.
    bool tapWhenReachable(const char* step, const std::shared_ptr<platform::View>& view);
    bool tapBarItemWhenReachable(const char* step, const std::string& label);
    // One try: false while the back button is covered or missing.
    bool tapBackIfReachable();
    // The learner's monthly program opened through the router's program route over Search, its
    // refresh awaited, its list-task group opened with the driver, then back on Search
    // (DemoDriverPrograms.cpp). The demo's own step until a main-road screen offers the program.
    bool openProgramDashboard();
    // On For You, See All opens the learning path; recorded, then back (DemoDriverLearningPath.cpp).
    bool openLearningPath();
    // The screen now in the key window, to the recorder.
    void record(const std::string& name);
    std::shared_ptr<NUVAppRootViewController> root() const;
    // The tab of the navigation controller selected with a tap on its tab bar button.
    bool selectTab(const char* step, const std::shared_ptr<platform::ViewController>& tab, const char* name);
    bool signInScreenShown();

    std::ostream& out_;
    NUVPersistentStore& store_;
    double timeout_;
    platform::TestDriver driver_;
    std::shared_ptr<std::atomic<bool>> terminated_;
};

}  // namespace zova
