#pragma once
// The demo tenant of the local back end: the REST endpoints of sign-in, learner, configuration,
// telemetry token, push registration and display texts under "/NUVService", answered from the
// JSON files of a data folder. Sign-in accepts the demo account's token in both forms ("pdAuthToken"
// in the body, or "X-Trelby-Vx-Token" with "validateVxToken" "true"); the learner's endpoints
// want the tenant's "Auth-Token". Anything else gets 401. Metrics batches of the signed-in learner
// are checked against the app's salt and answered with data/metrics.json. The learning content of
// data/assets.json: the asset list with its categories, one downloadable package, stream URLs with
// a cookie, ratings and favourites. The communications of data/communications.json with one
// downloadable package; the shared web content with its ETag; the offline upload's routes
// (communication marks, feedback cases, game results). The content host's welcome, help, FAQ and
// terms packages of data/pages.json, as ZIP bodies with a suggested file name. The points, badges,
// history and leaderboards of data/achievements.json (AchievementEndpoints). The view-as search,
// staging audiences and support categories of data/admin.json (AdminEndpoints). The programs of
// data/programs.json (ProgramEndpoints). The training events of data/events.json (EventEndpoints).
// The collections and learning paths of data/recommendations.json (RecommendationEndpoints).
// The boost topics, streak levels, weekly streak and knowledge boost of data/streaks.json
// (StreakEndpoints). Spotlights, content state, the short-video feed, search tokens and videos of
// data/discover.json and data/shortvideos.json (DiscoverEndpoints). The self-service store and
// device routes of data/selfservice.json (SelfServiceEndpoints). The HLS set under "/media/stream/"
// and the hosted-video catalogue with a document for each video asset's "videoID" (MediaEndpoints);
// the video positions and the engagement tracker, with data/media.json (PlaybackEndpoints).
// The assessments of data/assessments.json with the attempts, answers, submissions and states of
// the learner (AssessmentEndpoints).

#include <string>

#include "Platform/foundation/Value.hpp"
#include "tools/backend/AchievementEndpoints.hpp"
#include "tools/backend/AdminEndpoints.hpp"
#include "tools/backend/AssessmentEndpoints.hpp"
#include "tools/backend/AppStateEndpoints.hpp"
#include "tools/backend/DiscoverEndpoints.hpp"
#include "tools/backend/MetricsEndpoint.hpp"
#include "tools/backend/TarvishEndpoint.hpp"
#include "tools/backend/EventEndpoints.hpp"
#include "tools/backend/MediaEndpoints.hpp"
#include "tools/backend/PlaybackEndpoints.hpp"
#include "tools/backend/ProgramEndpoints.hpp"
#include "tools/backend/RecommendationEndpoints.hpp"
#include "tools/backend/SelfServiceEndpoints.hpp"
#include "tools/backend/StreakEndpoints.hpp"
#include "tools/backend/ViewerEndpoints.hpp"

namespace zova::backend {

class LocalBackend;

class DemoTenant {
public:
    // The source tree's tools/backend/data.
    static std::string defaultDataDirectory();
    static constexpr const char* BasePath = "/NUVService";
    // Text in configuration.json replaced by the server's base URL.
    static constexpr const char* BaseURLPlaceholder = "{{BASE_URL}}";
    // The content host the data names its pictures and videos on: the assets, spotlights,
    // short-video and collection replies name them on this server instead, the videos on
    // "/videos/", the pictures on "/images/" (the files of data/images, else a PNG of their own).
    static constexpr const char* ImagesHost = "https://cdn.zova.example/";

    // Reads tenant.json, learner.json, configuration.json, localizations.json, metrics.json and
    // assets.json (with the packages it names), communications.json, roles.json, pages.json (and
    // its packages), achievements.json, programs.json, events.json, streaks.json, discover.json,
    // shortvideos.json, selfservice.json and assessments.json; throws
    // std::runtime_error naming the file that is missing or not a JSON object.
    DemoTenant() : DemoTenant(defaultDataDirectory()) {}
    explicit DemoTenant(const std::string& dataDirectory);

    void install(LocalBackend& backend) const;
    // The configuration reply as `install` serves it on this back end.
    std::string configurationFor(const LocalBackend& backend) const;

    std::string accountToken() const;
    std::string userName() const;
    std::string authToken() const;
    // The batches the metrics route received.
    const MetricsEndpoint& metrics() const { return metrics_; }
    // The telemetry reporter's service under TarvishBasePath: allows events, records sessions and
    // batches.
    static constexpr const char* TarvishBasePath = "/tarvish";
    const TarvishEndpoint& tarvish() const { return tarvish_; }
    // The crash reports, alert states and content images.
    const AppStateEndpoints& appState() const { return appState_; }
    const DiscoverEndpoints& discover() const { return discover_; }
    const SelfServiceEndpoints& selfService() const { return selfService_; }

private:
    platform::Dictionary tenant_;
    platform::Dictionary learner_;
    std::string configuration_;
    platform::Dictionary localizations_;
    MetricsEndpoint metrics_;
    TarvishEndpoint tarvish_{TarvishBasePath};
    // assets.json: the "/assets" reply and the packages the download route serves, by asset ID.
    platform::Dictionary assets_;
    platform::Dictionary packages_;  // asset or communication ID text -> the package's bytes (as text)
    std::string sharedContent_;      // the shared web content's archive
    void installAssets(LocalBackend& backend) const;
    AppStateEndpoints appState_;
    // communications.json: the "/communication" reply and the server's unread count.
    platform::Dictionary communications_;
    void installCommunications(LocalBackend& backend) const;
    // The feedback cases and game results the offline upload sends.
    void installOfflineUploads(LocalBackend& backend) const;
    // uploads.json: the learner's media upload links by ID, for the link-details route.
    platform::Dictionary uploadLinks_;
    void installUploadLinks(LocalBackend& backend) const;
    // roles.json: the store roles by country, and the country of a request that names none.
    platform::Dictionary roles_;
    void installRoles(LocalBackend& backend) const;
    // pages.json: the welcome, help, FAQ and terms packages of each locale on the content host
    // (the same server), kind -> locale -> the package's bytes (as text).
    platform::Dictionary pages_;
    void installPublicPages(LocalBackend& backend) const;
    AchievementEndpoints achievements_;
    // admin.json: learners to view as, countries, staging audiences, support categories.
    AdminEndpoints admin_;
    ProgramEndpoints programs_;
    EventEndpoints events_;
    RecommendationEndpoints recommendations_;
    StreakEndpoints streaks_;
    DiscoverEndpoints discover_;
    SelfServiceEndpoints selfService_;
    // The HLS set the stream URLs of the assets name, and the catalogue of their hosted videos.
    MediaEndpoints media_;
    // media.json: the videos with subtitle languages of their own, and the stored video positions.
    PlaybackEndpoints playback_;
    AssessmentEndpoints assessments_;
    // assets.json's "viewerPages": the HTML pages the content viewer shows unpacked, the files
    // they link to, and the content log.
    ViewerEndpoints viewer_;
};

}  // namespace zova::backend
