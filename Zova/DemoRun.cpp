#include "Zova/DemoRun.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/maker/KlSignOnProvider.hpp"
#include "Platform/net/HTTPResponseSerializer.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/presentation/AlertPresenter.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/CrashReporter.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementController.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/achievements/data/NUVAchievementsNetworkService.hpp"
#include "Zova/api/NUVConfigNetworkService.hpp"
#include "Zova/api/NUVLearnerDetailsNetworkService.hpp"
#include "Zova/api/NUVLocalizationNetworkService.hpp"
#include "Zova/api/NUVMaintenanceNetworkService.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/archive/NUVFeedbackCategories.hpp"
#include "Zova/archive/NUVFeedbackCategoriesPersistentService.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationNetworkService.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/discover/data/NUVUserContentState.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardNetworkService.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPersistentService.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetCategory.hpp"
#include "Zova/learn/data/NUVLearnAssetCategorySection.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevelJourney.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/signin/NUVSignOnRealm.hpp"
#include "Zova/signin/NUVTrelbyConnectLogin.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVMonthlyStreak.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/streaks/data/NUVWeeklyStreak.hpp"
#include "Zova/tasks/NUVInactiveLearners.hpp"
#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"
#include "Zova/tasks/groups/NUVSignInSequence.hpp"
#include "Zova/telemetry/crash/NUVCrashReportGenerator.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "Zova/telemetry/reporter/TarvishEventService.hpp"
#include "Zova/telemetry/reporter/TarvishReporter.hpp"

namespace zova {
namespace {

// Nothing: the step succeeded; otherwise why it failed.
using StepError = std::optional<std::string>;

// One asynchronous answer. The callback shares it, so an answer that comes after the run gave up
// lands in a live object.
template <typename Result>
class Answer {
public:
    void set(Result value) {
        std::lock_guard lock(mutex_);
        if (!result_) result_.emplace(std::move(value));
    }
    std::optional<Result> result() const {
        std::lock_guard lock(mutex_);
        return result_;
    }
    bool arrived() const { return result().has_value(); }

private:
    mutable std::mutex mutex_;
    std::optional<Result> result_;
};

// Starts the operation with a callback for its answer and runs the main loop until it arrives;
// nothing when it did not within the time.
template <typename Result, typename Start>
std::optional<Result> await(double seconds, Start start) {
    auto answer = std::make_shared<Answer<Result>>();
    start(std::function<void(Result)>([answer](Result value) { answer->set(std::move(value)); }));
    (void)platform::RunLoop::main().runUntil([&answer] { return answer->arrived(); }, seconds);
    return answer->result();
}

template <typename Start>
StepError awaitStep(double seconds, Start start) {
    auto result = await<StepError>(seconds, std::move(start));
    if (!result) return "no answer within " + std::to_string(static_cast<int>(seconds)) + " seconds";
    return *result;
}

std::string describe(const platform::Error& error) {
    std::string text = error.localizedDescription() + " (" + error.domain + " " + std::to_string(error.code);
    if (auto response = platform::HTTPResponseSerializer::failingResponse(error))
        text += ", HTTP status " + std::to_string(response->statusCode);
    return text + ")";
}

std::string shown(const std::optional<platform::Value>& value) {
    if (!value) return "(none)";
    if (auto text = value->textValue()) return *text;
    return platform::JSON::write(*value).value_or("(not printable)");
}

std::string shown(const std::optional<std::string>& text) { return text.value_or("(none)"); }

std::string shown(const std::optional<std::int64_t>& number) {
    return number ? std::to_string(*number) : "(none)";
}

std::string shown(const std::optional<std::size_t>& count) { return count ? std::to_string(*count) : "(none)"; }

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
    return text.empty() ? "(none)" : text;
}

std::string fullName(const NUVLearnerDetails& details) {
    if (details.preferredName) return *details.preferredName;
    std::string name = details.firstName.value_or("");
    if (details.lastName) name += (name.empty() ? "" : " ") + *details.lastName;
    return name.empty() ? "(no name)" : name;
}

// The sign-on step's answer.
struct SignOn {
    std::optional<platform::Error> error;
    std::string token;
    std::string userName;
    bool isKeyloomLogin = false;
};

// The app's registration at the sign-on service, a setting of the build.
std::int64_t signOnAppID() {
    return platform::Bundle::main()->infoDictionary()[DemoRun::SignOnAppIDSetting].integerValue().value_or(0);
}

// Whether error, or the error under it, is the sign-on stand-in's "no account configured".
bool isNoAccount(const platform::Error& error) {
    if (error.code == platform::KlSignOnProvider::NoAccountErrorCode) return true;
    const platform::Value* under = error.userInfo.find(platform::Error::UnderlyingErrorKey);
    auto underlying = under ? platform::URLError::fromValue(*under) : std::nullopt;
    return underlying && underlying->code == platform::KlSignOnProvider::NoAccountErrorCode;
}

// While it lives, the demo's learner answers the account chooser with the corporate sign-on, a
// moment after it appears, as a tap would.
class ChooserAnswer {
public:
    ChooserAnswer() {
        platform::AlertPresenter::shared().install(
            [](const platform::AlertPointer& alert, const platform::ViewControllerPointer&, bool) {
                platform::DispatchQueue::main()->async([alert] {
                    (void)platform::AlertPresenter::tap(*alert, DemoRun::ChosenSignOn);
                });
            },
            [](const platform::AlertPointer&, bool) {});
    }
    ~ChooserAnswer() { platform::AlertPresenter::shared().reset(); }
    ChooserAnswer(const ChooserAnswer&) = delete;
    ChooserAnswer& operator=(const ChooserAnswer&) = delete;
};

// The learner's events still stored; nothing while the events' store is not open.
std::optional<std::int64_t> storedEventCount(std::int64_t learnerID) {
    auto context = NUVMetricsEventManager::sharedInstance().metricsEventObjectContext();
    if (!context) return std::nullopt;
    std::optional<std::int64_t> count;
    context->performAndWait([&] {
        if (auto counted = context->count(platform::Fetch<NUVEventUserData>(NUVEventUserData::learnerIDKey == learnerID)))
            count = static_cast<std::int64_t>(*counted);
    });
    return count;
}

// What the assets fetch stored, as the main context sees it.
void printStoredAssets(std::ostream& out, std::int64_t learnerID) {
    const auto& context = NUVLearnPersistentService::store().mainObjectContext();
    auto assets = context->fetch<NUVLearnAssetMetaData>(platform::Fetch<NUVLearnAssetMetaData>());
    auto categories = context->count(platform::FetchRequest::of<NUVLearnAssetCategory>());
    auto sections = context->count(platform::FetchRequest::of<NUVLearnAssetCategorySection>());
    auto records = context->count(platform::Fetch<NUVLearnAssetUserData>(NUVLearnAssetUserData::learnerIDKey == learnerID));
    if (!assets || !categories || !sections || !records) {
        out << "Assets: the store could not be read\n";
        return;
    }
    std::map<std::string, int> byType;
    for (const auto& asset : *assets) ++byType[asset->assetContentType().value_or("(none)")];
    std::string types;
    for (const auto& [type, count] : byType) types += (types.empty() ? "" : ", ") + type + " " + std::to_string(count);
    out << "Assets: " << assets->size() << " stored (" << types << "), " << *categories << " categories in " << *sections
        << " sections, " << *records << " learner records\n";
}

// The downloader's view of a stored asset, as a screen hands it over.
std::optional<NUVLearnNetworkContentFetcher::Asset> storedAsset(std::int64_t assetID) {
    const auto& context = NUVLearnPersistentService::store().mainObjectContext();
    auto found = context->first(NUVLearnAssetMetaData::assetIDKey == assetID);
    if (!found || !*found) return std::nullopt;
    const auto& meta = **found;
    NUVLearnNetworkContentFetcher::Asset asset;
    asset.assetID = assetID;
    asset.principalAssetID = meta.principalAssetID();
    asset.videoID = meta.videoID();
    asset.referenceCount = meta.referenceCount().value_or(0);
    asset.partNumber = meta.partNumber();
    asset.assetContentType = meta.assetContentType();
    return asset;
}

// A visible download of the asset, to its completion or failure, then where its package landed.
StepError downloadAsset(std::ostream& out, double timeout, std::int64_t assetID) {
    auto asset = storedAsset(assetID);
    if (!asset) return "asset " + std::to_string(assetID) + " is not stored";
    using Fetcher = NUVLearnNetworkContentFetcher;
    StepError error = awaitStep(timeout, [&asset](std::function<void(StepError)> done) {
        auto& center = platform::NotificationCenter::defaultCenter();
        // The observations end with the first answer; the step's own time limit covers silence.
        auto observations = std::make_shared<std::vector<platform::NotificationCenter::Observation>>();
        auto answer = [observations, done, assetID = asset->assetID](const char* outcome) {
            return [observations, done, assetID, outcome](const platform::Notification& notification) {
                if (notification.userInfo["assetID"].integerValue() != assetID) return;
                done(outcome ? StepError(outcome) : std::nullopt);
                platform::DispatchQueue::main()->async([observations] { observations->clear(); });
            };
        };
        observations->push_back(center.observe(Fetcher::CompletedNotification, nullptr, nullptr, answer(nullptr)));
        observations->push_back(center.observe(Fetcher::FailedNotification, nullptr, nullptr, answer("the download failed")));
        observations->push_back(
            center.observe(Fetcher::CancelledNotification, nullptr, nullptr, answer("the download was cancelled")));
        Fetcher::sharedInstance().initiateLearnAssetDownload(asset, false);
    });
    if (error) return error;
    auto folder = NUVPersistentService::learnAssetPackageFolderPath(assetID);
    auto entries = folder ? platform::FileManager::defaultManager().contentsOfDirectory(*folder) : std::nullopt;
    if (!entries) return "the package folder cannot be read";
    out << "Download: asset " << assetID << " (" << shown(asset->assetContentType) << ") unpacked in " << *folder << " ("
        << entries->size() << " entries)\n";
    return std::nullopt;
}

bool failed(std::ostream& out, const char* step, const std::string& why) {
    out << step << " failed: " << why << "\n";
    return false;
}

// The learner's collections and learning paths as the recommendations fetch stored them, and
// where the first learning path stands.
void printCollections(std::ostream& out, std::int64_t learnerID) {
    const auto& context = NUVLearnPersistentService::store().mainObjectContext();
    auto records = context->fetch<NUVGuidedLearningUserData>(
        platform::Fetch<NUVGuidedLearningUserData>(NUVGuidedLearningUserData::learnerIDKey == learnerID));
    auto sections = context->count(platform::FetchRequest::of<NUVGuidedLearningSection>());
    if (!records || !sections) {
        out << "Collections: the store could not be read\n";
        return;
    }
    int paths = 0, visible = 0;
    for (const auto& record : *records) {
        auto collection = record->guidedLearningMetaData();
        if (collection && collection->recommendationType() == "LEARNING") ++paths;
        if (record->isVisible().value_or(false)) ++visible;
    }
    out << "Collections: " << records->size() << " stored (" << paths << " learning path" << (paths == 1 ? "" : "s")
        << "), " << *sections << " sections, " << visible << " visible\n";
    auto path = NUVLearnPersistentService::fetchLearningPath(context);
    auto position = path ? path->truePosition() : std::nullopt;
    out << "  learning path: " << (path && path->guidedLearningMetaData() ? shown(path->guidedLearningMetaData()->title()) : "(none)")
        << ", true position " << shown(position ? (*position)["position"].integerValue() : std::nullopt) << "\n";
}

// What Discover shows, as the required group's fetches stored it: the spotlights, the learner's
// saved and liked content, and the short-video feed with its ratings.
void printDiscover(std::ostream& out) {
    const auto& discover = DiscoverPersistentService::store().mainObjectContext();
    auto spotlights = discover->count(platform::FetchRequest::of<NUVSpotlight>());
    auto saved = discover->count(platform::FetchRequest::of<NUVSavedContent>());
    // The ratings import also keeps a row of each saved short video's like state.
    auto likeRows = discover->fetch<NUVLikedContent>(platform::Fetch<NUVLikedContent>());
    const auto& shortVideos = NUVZovaPlusPersistentService::store().mainObjectContext();
    auto videos = shortVideos->count(platform::FetchRequest::of<NUVZovaPlusAsset>());
    auto rated = shortVideos->count(platform::FetchRequest::of<NUVZovaPlusRatings>());
    auto own = shortVideos->fetch<NUVZovaPlusUserRatings>(platform::Fetch<NUVZovaPlusUserRatings>());
    if (!spotlights || !saved || !likeRows || !videos || !rated || !own) {
        out << "Discover: the store could not be read\n";
        return;
    }
    auto liked = std::count_if(likeRows->begin(), likeRows->end(), [](const auto& row) { return row->liked().value_or(false); });
    auto watched = std::count_if(own->begin(), own->end(), [](const auto& rating) { return rating->viewed().value_or(false); });
    out << "Discover: " << *spotlights << " spotlights, " << *saved << " saved, " << liked << " liked\n";
    out << "Short videos: " << *videos << " stored, " << *rated << " with ratings, " << watched << " watched\n";
}

// The learner's recently viewed content, which no sign-in group fetches.
StepError fetchRecentlyViewed(std::ostream& out, double timeout) {
    StepError error = awaitStep(timeout, [](std::function<void(StepError)> done) {
        NUVDiscoverNetworkService::fetchRecentlyViewedWithCompletion([done](const std::optional<platform::Error>& failure) {
            done(failure ? StepError(describe(*failure)) : std::nullopt);
        });
    });
    if (error) return error;
    auto recent = DiscoverPersistentService::store().mainObjectContext()->count(platform::FetchRequest::of<NUVRecentlyViewed>());
    if (!recent) return "the store could not be read";
    out << "Recently viewed: " << *recent << " stored\n";
    return std::nullopt;
}

// The learner's communications, stored, with the unread count the fetch wrote.
StepError fetchCommunications(std::ostream& out, double timeout) {
    StepError error = awaitStep(timeout, [](std::function<void(StepError)> done) {
        NUVCommunicationNetworkService::fetchCommunicationsOlderThan(
            0, DemoRun::CommunicationBatchSize, [done] { done(std::nullopt); },
            [done](const platform::Error& failure) { done(describe(failure)); });
    });
    if (error) return error;
    const auto& context = NUVCommunicationPersistentService::store().mainObjectContext();
    auto count = context->count(platform::FetchRequest::of<NUVCommunicationAssetMetaData>());
    if (!count) return "the store could not be read";
    auto details = NUVCommunicationPersistentService::communicationConfiguration();
    out << "Communications: " << *count << " stored, unread "
        << shown(details ? (*details)[NUVCommunicationNetworkService::UnreadCountKey].integerValue() : std::nullopt)
        << "\n";
    return std::nullopt;
}

// The learner's award history and the leaderboards' unread count (the required group fetched the
// points, badges and leaderboards); then, once the achievements engine has taken the awards of the
// launch's upload (its points reached), what they earned.
StepError fetchAchievements(std::ostream& out, double timeout, std::int64_t metricsPoints) {
    // The first page, then the older one that follows behind the success.
    auto pages = std::make_shared<std::atomic<int>>(0);
    auto paged = platform::NotificationCenter::defaultCenter().observe(
        NUVAchievementPersistentService::StartFetchingAchievementImagesNotification, nullptr, nullptr,
        [pages](const platform::Notification&) { ++*pages; });
    StepError error = awaitStep(timeout, [&](std::function<void(StepError)> done) {
        NUVAchievementsNetworkService::fetchAchievementsHistoryLogSuccess(
            [done] { done(std::nullopt); }, [done](const platform::Error& failure) { done(describe(failure)); });
    });
    if (!error && !platform::RunLoop::main().runUntil([&] { return *pages >= 2; }, timeout))
        error = "the older history page was not stored in time";
    if (!error)
        error = awaitStep(timeout, [](std::function<void(StepError)> done) {
            NUVLeaderboardNetworkService::fetchUnreadLeaderboardCount(
                [done](const std::optional<NUVLeaderboardNetworkService::Errors>& errors) {
                    done(errors && !errors->empty() ? StepError(describe(errors->front())) : std::nullopt);
                });
        });
    if (error) return error;
    auto& engine = NUVAchievementController::sharedController();
    auto points = [] {
        auto details = NUVAppSession::sharedSession().learnerDetails();
        return details && details->achievementDetails ? details->achievementDetails->experiencePoints.value_or(0) : 0;
    };
    if (!platform::RunLoop::main().runUntil(
            [&] { return points() >= metricsPoints && !engine.metricsResponseProcessingInPrgoress() && engine.metricsResponse().empty(); },
            timeout))
        return "the awards of the launch's upload were not taken in time";
    auto history = await<std::size_t>(timeout, [](std::function<void(std::size_t)> done) {
        NUVAchievementPersistentService::achievementsHistorySuccess(
            [done](const auto& records) { done(records ? records->size() : 0); });
    });
    std::vector<std::string> earned;
    if (auto badges = NUVAchievementPersistentService::allAchievementsBadgesWithIDs({7, 8}))
        for (const auto& badge : *badges)
            if (badge->earnedBadge().value_or(false) && badge->metaData()) earned.push_back(badge->metaData()->title().value_or(""));
    auto details = NUVAppSession::sharedSession().learnerDetails()->achievementDetails;
    out << "Achievements: " << points() << " points, level " << shown(details->currentLevel) << "; history: "
        << history.value_or(0) << " awards; badges earned: " << joined(earned) << "\n";
    out << "Leaderboards: " << NUVLeaderboardPersistentService::getLeaderBoardCount() << " stored, unread "
        << NUVLeaderboardPersistentService::getUnreadLeaderBoardCount() << "\n";
    return std::nullopt;
}

// The learner's programs as the list chain stored them (journeys, courses, monthly streaks,
// import), and the learner's program list it leaves in the learner details.
void printPrograms(std::ostream& out) {
    const auto& context = NUVProgramPersistenceService::store().mainObjectContext();
    auto programs = context->count(platform::FetchRequest::of<NUVProgram>());
    auto journeys = context->count(platform::FetchRequest::of<NUVProgramLevelJourney>());
    auto streaks = context->count(platform::FetchRequest::of<NUVMonthlyStreak>());
    if (!programs || !journeys || !streaks) {
        out << "Programs: the store could not be read\n";
        return;
    }
    std::string titles;
    if (auto details = NUVAppSession::sharedSession().learnerDetails(); details && details->learnerPrograms)
        for (const auto& program : *details->learnerPrograms) {
            auto title = program ? program->programTitle() : std::nullopt;
            titles += (titles.empty() ? "" : "; ") + (title ? title->textValue().value_or("") : std::string());
        }
    out << "Programs: " << *programs << " stored, " << *journeys << " level journeys, " << *streaks
        << " monthly streaks; the learner's list: " << (titles.empty() ? "(empty)" : titles) << "\n";
}

// The texts of the sign-in screen, stored for the device's locale.
StepError fetchPreloginTexts(std::ostream& out, double timeout) {
    StepError error = awaitStep(timeout, [](std::function<void(StepError)> done) {
        NUVLocalizationNetworkService::fetchLocalizationForPrelogin(
            DemoRun::PreloginLocaleCode, [done] { done(std::nullopt); },
            [done](const platform::Error& failure) { done(describe(failure)); });
    });
    if (error) return error;
    auto table = NUVLocalizationPersistentService::zovaLocalicationsForLocale(DemoRun::PreloginLocaleCode);
    out << "Prelogin texts: " << (table ? table->size() : 0) << " stored for " << DemoRun::PreloginLocaleCode << "\n";
    return std::nullopt;
}

// The learner's display texts as the critical group stored them, and one looked up in the
// preferred locale's tables.
void printDisplayTexts(std::ostream& out, const std::vector<std::string>& localeCodes) {
    auto stored = std::count_if(localeCodes.begin(), localeCodes.end(), [](const std::string& code) {
        return NUVLocalizationPersistentService::zovaLocalicationsForLocale(code).has_value();
    });
    auto& localization = NUVLocalization::sharedLocalizer();
    localization.clear();
    // The lookup loads the tables, and with them the locale they are of.
    const std::string text = localization.localizedStringForKey(DemoRun::ShownTextKey);
    out << "Display texts: " << stored << " locales stored; " << DemoRun::ShownTextKey << " in "
        << shown(localization.selectedLocaleCode()) << ": \"" << text << "\"\n";
}

void printConfiguration(std::ostream& out) {
    auto& configuration = NUVConfiguration::sharedConfiguration();
    out << "Configuration: stored in " << NUVConfiguration::configurationFilePath() << "\n";
    for (const char* key : {"AUTO_REFRESH_INTERVAL_IN_SECONDS", "UPDATE_REQUIRED", NUVInactiveLearners::CleanupDurationKey,
                            NUVMaintenanceNetworkService::MaintenanceCheckURLKey})
        out << "  " << key << ": " << shown(configuration.valueForKey(key)) << "\n";
}

// A group's errors, each on its own line.
void printGroup(std::ostream& out, const char* group, const NUVTaskQSKScheduler::ErrorList& errors) {
    out << group << ": ";
    if (errors.empty()) {
        out << "no errors\n";
        return;
    }
    out << errors.size() << (errors.size() == 1 ? " error" : " errors") << "\n";
    for (const auto& error : errors) out << "  error: " << describe(error) << "\n";
}

// What the required group stored beside the assets, collections, programs and Discover (the
// leaderboards show with their unread count later).
void printRequiredRest(std::ostream& out, NUVPersistentStore& store) {
    const auto& context = store.mainObjectContext();
    auto badges = context->count(platform::FetchRequest::of<NUVAchievementBadgeMetaData>());
    auto events = context->count(platform::FetchRequest::of<NUVTrainingEvent>());
    auto levels = context->count(platform::FetchRequest::of<NUVStreakLevel>());
    auto weekly = context->count(platform::FetchRequest::of<NUVWeeklyStreak>());
    auto boosts = context->count(platform::FetchRequest::of<NUVBoost>());
    auto details = NUVAppSession::sharedSession().learnerDetails();
    out << "Categories: " << (details ? details->categories.size() : 0) << " in the learner's details; badges: "
        << shown(badges) << " defined; training events: " << shown(events) << " stored\n";
    out << "Streaks: " << shown(levels) << " levels, " << shown(weekly) << " weekly streak, " << shown(boosts)
        << " boost of the week\n";
    out << "Registered devices: " << (details ? details->registeredProgramDevices.size() : 0) << "\n";
}

// The non-critical group's support categories and what is left of the last crash.
void printNonCriticalRest(std::ostream& out, const std::optional<std::string>& locale) {
    auto categories = NUVFeedbackCategoriesPersistentService::feedbackCategories();
    auto forLocale = categories && locale ? categories->allFeedbackCategoriesForLocale(*locale) : std::nullopt;
    auto reporter = NUVCrashReportGenerator::shared().crashReporter();
    out << "Support categories: " << (forLocale ? forLocale->size() : 0) << " stored for " << shown(locale)
        << "; crash report: " << (reporter && reporter->hasPendingCrashReport() ? "still pending" : "none pending") << "\n";
}

// The services the main screen starts, as far as the app has them: the launch's metrics event,
// then watching, so that every new record starts an upload run.
void startServices() {
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::AppLaunchedEvent, std::nullopt);
    NUVMetricsEventManager::sharedInstance().startMonitoringEventCreation();
}

// The feature contexts whose queues run the imports and saves that replies start.
std::vector<NUVPersistentStore::Context> featureContexts(NUVPersistentStore& store) {
    std::vector<NUVPersistentStore::Context> contexts;
    for (auto context : {store.privateObjectContext(), NUVAchievementPersistentService::achievementObjectContext(),
                         NUVLearnPersistentService::learnAssetsObjectContext(),
                         NUVCommunicationPersistentService::communicationsObjectContext(),
                         NUVProgramPersistenceService::backgroundContext(), NUVStreaksPersistentService::backgroundContext(),
                         NUVTrainingEventsPersistentService::backgroundContext(),
                         DiscoverPersistentService::backgroundContext(), NUVZovaPlusPersistentService::backgroundContext(),
                         NUVMetricsEventManager::sharedInstance().metricsEventObjectContext()})
        if (context && std::find(contexts.begin(), contexts.end(), context) == contexts.end()) contexts.push_back(context);
    return contexts;
}

// Whether the work the road left in the background ended within the time: no request running,
// the achievements engine holding no reply (the last upload's awards, with their badge refresh),
// and a pass over the feature contexts (each runs what was queued before) that saw no save.
bool waitForBackgroundWork(NUVPersistentStore& store, double seconds) {
    auto saves = std::make_shared<std::atomic<int>>(0);
    auto counting = platform::NotificationCenter::defaultCenter().observe(
        platform::ManagedObjectContext::DidSaveNotification, nullptr, nullptr,
        [saves](const platform::Notification&) { ++*saves; });
    auto& engine = NUVAchievementController::sharedController();
    auto idle = [&engine] {
        return NUVNetworkService::runningServicesCount() == 0 && !engine.metricsResponseProcessingInPrgoress() &&
               engine.metricsResponse().empty();
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto left = [&deadline] {
        return std::max(0.0, std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count());
    };
    auto& loop = platform::RunLoop::main();
    for (;;) {
        const int before = *saves;
        if (!loop.runUntil(idle, left())) return false;
        auto contexts = featureContexts(store);
        auto waiting = std::make_shared<std::atomic<std::size_t>>(contexts.size());
        for (const auto& context : contexts) context->perform([waiting] { --*waiting; });
        if (!loop.runUntil([&waiting] { return *waiting == 0; }, left())) return false;
        if (idle() && *saves == before) return true;
    }
}

bool walk(std::ostream& out, NUVPersistentStore& store, double timeout);

}  // namespace

bool DemoRun::run(std::ostream& out, NUVPersistentStore& store, double timeout) {
    bool walked = walk(out, store, timeout);
    // The program ends after the road: a save cut off there leaves SQLite's journals behind.
    if (!waitForBackgroundWork(store, timeout))
        return failed(out, "Background work", "still running after " + std::to_string(static_cast<int>(timeout)) + " seconds");
    return walked;
}

namespace {

bool walk(std::ostream& out, NUVPersistentStore& store, double timeout) {
    out << "Main road against " << NUVNetworkService::baseURL() << ":\n";

    // The launch's sign-in test reads the last sign-in first; that read also runs the reinstall
    // check, which would otherwise erase the auth details the sign-in below stores.
    out << "Launch: last signed-in learner on this device: " << shown(NUVLearnerDetails::lastLoggedInLearnerID())
        << "\n";

    // Before the first configuration download the check address comes from the environment's
    // defaults, which may have none: then nothing is asked and the server counts as available.
    auto checkURL = NUVConfiguration::sharedConfiguration().valueForKey(NUVMaintenanceNetworkService::MaintenanceCheckURLKey);
    auto inMaintenance = await<bool>(timeout, [](std::function<void(bool)> done) {
        NUVMaintenanceNetworkService::serverMaintananceCheckCompletion(std::move(done));
    });
    if (!inMaintenance) return failed(out, "Maintenance check", "no answer in time");
    if (*inMaintenance) return failed(out, "Maintenance check", "the server is in maintenance");
    out << "Maintenance: the server is available ("
        << (checkURL ? "checked " + shown(checkURL) : std::string("no check address configured yet")) << ")\n";

    // The program enabled the telemetry reporter at its start: it is on once the service took the
    // session's metadata.
    auto& reporter = TarvishReporter::sharedInstance();
    if (!platform::RunLoop::main().runUntil([&reporter] { return reporter.enabled(); }, timeout))
        return failed(out, "Telemetry reporter", "not enabled in time");
    out << "Telemetry reporter: enabled at " << reporter.eventService()->eventVIP() << ", session "
        << shown(reporter.sessionID()) << "\n";

    if (StepError texts = fetchPreloginTexts(out, timeout)) return failed(out, "Prelogin texts", *texts);

    // The sign-on step, as the sign-in screen runs it, in the realm of this build's environment.
    auto realm = NUVSignOnRealm::currentRealm();
    if (!realm) return failed(out, "Sign-on", "no sign-on realm is set for " + shown(NUVCommon::environment()));
    std::optional<SignOn> signOn;
    {
        ChooserAnswer chooser;
        signOn = await<SignOn>(timeout, [&realm](std::function<void(SignOn)> done) {
            NUVTrelbyConnectLogin::sharedInstance()->authenticateWithTrelbyConnect(
                *realm, signOnAppID(), std::nullopt, nullptr,
                [done](const std::optional<platform::Error>& error, const std::string& token, const std::string& userName,
                       bool isKeyloomLogin) { done(SignOn{error, token, userName, isKeyloomLogin}); });
        });
    }
    if (!signOn) return failed(out, "Sign-on", "no answer in time");
    if (signOn->error) {
        return failed(out, "Sign-on",
                      isNoAccount(*signOn->error) ? std::string("no demo account is configured (") +
                                                        platform::KlSignOnProvider::DemoAccountTokenSetting + ")"
                                                  : describe(*signOn->error));
    }
    out << "Sign-on in " << *realm << ": " << (signOn->isKeyloomLogin ? "an account token" : "a token") << " for "
        << (signOn->userName.empty() ? std::string("(none)") : signOn->userName) << "\n";

    // The app's sign-in: the login handler's back-end step (which records "LoggedInEvent"), then
    // the critical group, the store's sweep, the required group, the main screen's services, the
    // inactive-learner clean-up and the non-critical group.
    using Outcome = NUVSignInSequence::Outcome;
    auto outcome = await<Outcome>(DemoRun::SignInSequenceSteps * timeout, [&](std::function<void(Outcome)> done) {
        NUVSignInSequence::run(signOn->token, signOn->userName, signOn->isKeyloomLogin, store, startServices,
                               std::move(done));
    });
    if (!outcome) return failed(out, "Sign-in", "no answer in time");
    if (outcome->signInError) return failed(out, "Sign-in", describe(*outcome->signInError));
    auto details = NUVAppSession::sharedSession().learnerDetails();
    if (!details) return failed(out, "Sign-in", "the session holds no learner");
    out << "Signed in: learner " << shown(details->learnerID) << ", " << fullName(*details) << "\n";
    out << "Profile: " << shown(details->email) << ", " << shown(details->accountName) << ", "
        << shown(details->countryName) << "\n";
    out << "  preferred locale: " << shown(details->preferredLocaleCode) << " ("
        << shown(details->preferredLanguage()) << "), available: " << joined(details->availableLocaleCodes()) << "\n";
    auto stored = NUVLearnerDetailsPersistentService::learnerDetails();
    if (!stored || stored->learnerID != details->learnerID)
        return failed(out, "Storing the learner record", "the stored record does not read back as this learner");
    out << "Learner record: stored, reads back learner " << shown(stored->learnerID) << ", " << fullName(*stored)
        << "\n";
    const std::int64_t learnerID = details->learnerID.value_or(0);

    printGroup(out, "Critical group (configuration, display texts)", outcome->criticalErrors);
    if (!outcome->criticalErrors.empty()) return failed(out, "Sign-in", "the critical group ended with errors");
    printConfiguration(out);
    printDisplayTexts(out, details->availableLocaleCodes());

    // As in the app, the required group's errors do not stop the sign-in.
    printGroup(out, "Required group", outcome->requiredErrors);
    printStoredAssets(out, learnerID);
    printCollections(out, learnerID);
    printPrograms(out);
    printDiscover(out);
    printRequiredRest(out, store);
    out << "Main screen: metrics started (AppLaunchedEvent recorded; each new event starts an upload)\n";
    std::vector<std::string> idle;
    NUVInactiveLearners::idleLearners([&idle](const NUVInactiveLearners::LearnerIDs& learners) {
        for (auto learner : learners) idle.push_back(std::to_string(learner));
    });
    out << "Inactive learners (over " << shown(NUVInactiveLearners::thresholdDays()) << " days): " << joined(idle)
        << (idle.empty() ? "" : ", their data deleted") << "\n";
    printGroup(out, "Non-critical group", outcome->nonCriticalErrors);
    printNonCriticalRest(out, details->preferredLocaleCode);

    using Reply = std::pair<std::optional<platform::Value>, std::optional<platform::Error>>;
    auto refresh = await<Reply>(timeout, [](std::function<void(Reply)> done) {
        NUVConfigNetworkService::fetchLastRefreshTimeFromServerCompletion(
            [done](const std::optional<platform::Value>& reply, const std::optional<platform::Error>& failure) {
                done({reply, failure});
            });
    });
    if (!refresh) return failed(out, "Last refresh time", "no answer in time");
    if (refresh->second) return failed(out, "Last refresh time", describe(*refresh->second));
    auto refreshTime = refresh->first ? refresh->first->integerValue() : std::nullopt;
    if (!refreshTime) return failed(out, "Last refresh time", "the reply holds no refresh time");
    out << "Audience last refreshed: "
        << NUVDateAdditions::epochDateStringFromTimestamp(static_cast<double>(*refreshTime), "yMMMdHHmmss")
        << " UTC\n";

    if (StepError download = downloadAsset(out, timeout, DemoRun::DownloadedAssetID)) return failed(out, "Download", *download);
    if (StepError communications = fetchCommunications(out, timeout)) return failed(out, "Communications", *communications);
    if (StepError achievements = fetchAchievements(out, timeout, DemoRun::MetricsReplyPoints))
        return failed(out, "Achievements", *achievements);
    if (StepError recent = fetchRecentlyViewed(out, timeout)) return failed(out, "Recently viewed", *recent);

    // The logout sends what is stored, its own event last, before the server drops the token.
    auto& metrics = NUVMetricsEventManager::sharedInstance();
    metrics.stopMonitoringEventCreation();
    StepError error = awaitStep(timeout, [](std::function<void(StepError)> done) {
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::LoggedOutEvent, std::nullopt, [done] { done(std::nullopt); });
    });
    if (error) return failed(out, "Recording the logout", *error);
    error = awaitStep(timeout, [&metrics](std::function<void(StepError)> done) {
        metrics.dispatchAllEventsWithCompletionBlock([done] { done(std::nullopt); });
    });
    if (error) return failed(out, "Sending the events", *error);
    out << "Metrics: LoggedOutEvent recorded, upload run ended; events of this learner still stored: "
        << shown(storedEventCount(learnerID)) << "\n";

    error = awaitStep(timeout, [](std::function<void(StepError)> done) {
        NUVLearnerDetailsNetworkService::logoutCompletion([done](const std::optional<platform::Error>& failure) {
            done(failure ? StepError(describe(*failure)) : std::nullopt);
        });
    });
    if (error) return failed(out, "Logout", *error);
    out << "Logged out: the server dropped the auth token\n";
    return true;
}

}  // namespace
}  // namespace zova
