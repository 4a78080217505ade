/*
 * Prints what the app holds as plain text, one section per method, on a stream the caller passes
 * in. Values come from the configuration, the device, the shared session and the main contexts of
 * the stores. The store sections show what is there at the moment of the call, so their counts
 * depend on which fetches have finished before. Absent values mostly go through the shown
 * overloads and come out as "(none)", and several sections give one line and end when their store
 * cannot be read. printSignedIn also hands a failure back to its caller.
 */
#include "Zova/demo/DemoReport.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "Platform/foundation/JSON.hpp"
#include "Platform/net/HTTPResponseSerializer.hpp"
#include "Platform/services/CrashReporter.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/api/NUVMaintenanceNetworkService.hpp"
#include "Zova/archive/NUVFeedbackCategories.hpp"
#include "Zova/archive/NUVFeedbackCategoriesPersistentService.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/discover/data/NUVUserContentState.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/NUVSystem.hpp"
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
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVMonthlyStreak.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "Zova/streaks/data/NUVWeeklyStreak.hpp"
#include "Zova/tasks/NUVInactiveLearners.hpp"
#include "Zova/telemetry/crash/NUVCrashReportGenerator.hpp"
#include "Zova/telemetry/reporter/TarvishEventService.hpp"
#include "Zova/telemetry/reporter/TarvishReporter.hpp"

namespace zova {
namespace {

// An empty optional stands for a count that failed, so it must not be shown as 0: a store with no
// rows prints "0", a failed read "(none)".
std::string shownCount(const std::optional<std::size_t>& count) { return count ? std::to_string(*count) : "(none)"; }

// A preferred name replaces the first and last name altogether. Without one the two are joined,
// and either may be missing.
std::string fullName(const NUVLearnerDetails& details) {
    if (details.preferredName) return *details.preferredName;
    std::string name = details.firstName.value_or("");
    // The space is added only after a first name: "Ana" and "Diaz" give "Ana Diaz", a last name
    // alone gives "Diaz" with no leading space.
    if (details.lastName) name += (name.empty() ? "" : " ") + *details.lastName;
    return name.empty() ? "(no name)" : name;
}

}  // namespace

// Builds "text (domain code)" and leaves the bracket open until the last line, so that an HTTP
// status can go inside it. An error with a response attached reads, for example, "Failed (net
// -1011, HTTP status 503)"; one without ends after the code.
std::string DemoReport::describe(const platform::Error& error) {
    std::string text = error.localizedDescription() + " (" + error.domain + " " + std::to_string(error.code);
    if (auto response = platform::HTTPResponseSerializer::failingResponse(error))
        text += ", HTTP status " + std::to_string(response->statusCode);
    return text + ")";
}

// Text is returned bare, without the quotes JSON would put around it; any other value is written
// as JSON. An absent value and one that JSON cannot write get different words, so the two can be
// told apart in the output.
std::string DemoReport::shown(const std::optional<platform::Value>& value) {
    if (!value) return "(none)";
    if (auto text = value->textValue()) return *text;
    return platform::JSON::write(*value).value_or("(not printable)");
}

std::string DemoReport::shown(const std::optional<std::string>& text) { return text.value_or("(none)"); }

std::string DemoReport::shown(const std::optional<std::int64_t>& number) {
    return number ? std::to_string(*number) : "(none)";
}

// The separator depends on the text built so far, not on the position: "a" and "b" give "a, b",
// and an empty list gives "(none)". Empty strings at the front add neither text nor comma, so a
// list of only empty strings also ends as "(none)".
std::string DemoReport::joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
    return text.empty() ? "(none)" : text;
}

// Prints the build, the environment's settings, the public page addresses and the device, in that
// order. A missing value keeps its line and shows "(none)", so the report has the same lines on
// every run.
void DemoReport::printEnvironment(std::ostream& out) {
    auto line = [&out](const char* label, const std::optional<std::string>& value) {
        out << "  " << label << ": " << shown(value) << "\n";
    };
    auto details = NUVCommon::environmentDetails();
    // Looks up one environment setting as text. Booleans are turned into the words "true" and
    // "false" here, other values are shown only if they have a text form. Without environment
    // details each key gives an empty optional, and the lines below still print.
    auto setting = [&details](const char* key) -> std::optional<std::string> {
        if (!details) return std::nullopt;
        const platform::Value& value = (*details)[key];
        if (!value.isBool()) return value.textValue();
        auto flag = value.boolValue();
        if (!flag) return std::nullopt;
        return *flag ? "true" : "false";
    };
    out << "Zova " << shown(NUVSystem::sharedSystem().version()) << " (build "
        << shown(NUVSystem::sharedSystem().buildNumber()) << ")\n";
    out << "Environment: " << shown(NUVCommon::environment()) << "\n";
    for (const char* key : {"host", "host-corp", "hostIsSecure", "hostStaging", "hostStaging-corp", "hostIsSecureStaging",
                            "contentHost", "contentHostSecure", "welcomeFallbackHost", "telemetricsHost", "sharedContentURL"})
        line(key, setting(key));
    out << "  sign-on cookie: " << shown(NUVCommon::cookieName()) << "\n";

    // The pages are asked for in one constant locale, not in the learner's preferred one, so the
    // addresses do not change with who is signed in.
    const std::string locale = PreloginLocaleCode;
    out << "Public pages (" << locale << "):\n";
    line("welcome", NUVCommon::welcomeURLStringForLocale(locale));
    line("welcome fallback", NUVCommon::fallbackWelcomeURLStringForLocale(locale));
    line("help", NUVCommon::helpURLStringForLocale(locale));
    line("terms of service", NUVCommon::tosURLStringForLocale(locale));
    line("privacy policy", NUVCommon::privacyPolicyURLStringForLocale(locale));
    line("media upload terms", NUVCommon::mediaUploadTCURLStringForLocale(locale));
    line("device registration", NUVCommon::deviceRegistrationURLStringForLocale(locale));
    line("FAQ", NUVCommon::faqURLStringForLocale(locale));
    line("course quick-start package", NUVCommon::courseQSPPackageURL());

    auto& device = platform::Device::current();
    out << "Device:\n";
    line("model identifier", NUVDeviceAdditions::modelIdentifier());
    line("machine", NUVDeviceAdditions::machine());
    line("model name", NUVDeviceAdditions::modelName());
    line("idiom", NUVDeviceAdditions::isTavix() ? "tablet" : "phone");
    line("system", device.systemName() + " " + device.systemVersion());
    auto screen = device.mainScreenSize();
    out << "  screen: " << screen.width << " x " << screen.height << " points at scale " << device.mainScreenScale() << "\n";
    line("vendor identifier", NUVCommon::vendorID());
    line("advertising identifier", NUVCommon::advertisingID());
    line("unique device identifier", NUVCommon::zovaUniqueDeviceIndentifier());
    line("serial number", NUVDeviceAdditions::rawSerialNumber());
    // Only whether there is a number is printed, not the number itself, unlike the identifiers
    // above.
    out << "  IMEI: " << (NUVDeviceAdditions::IMEI() ? "known" : "(none)") << "\n";
    // Pushes the section out at once, so it is visible before whatever the caller does next, even
    // on a buffered stream.
    out.flush();
}

// The word "enabled" is fixed text, not a state that is read, so this belongs after the step that
// turns the reporter on. The event service is dereferenced without a check and must exist by then.
void DemoReport::printTelemetryReporter(std::ostream& out) {
    auto& reporter = TarvishReporter::sharedInstance();
    out << "Telemetry reporter: enabled at " << reporter.eventService()->eventVIP() << ", session "
        << shown(reporter.sessionID()) << "\n";
}

// An empty result means success; otherwise the result is the reason as text. The session's learner
// is printed before the stored record is checked, so a failure of the second check still leaves
// the "Signed in" and profile lines in the output.
DemoStepError DemoReport::printSignedIn(std::ostream& out) {
    auto details = NUVAppSession::sharedSession().learnerDetails();
    if (!details) return "the session holds no learner";
    out << "Signed in: learner " << shown(details->learnerID) << ", " << fullName(*details) << "\n";
    out << "Profile: " << shown(details->email) << ", " << shown(details->accountName) << ", "
        << shown(details->countryName) << "\n";
    out << "  preferred locale: " << shown(details->preferredLocaleCode) << " ("
        << shown(details->preferredLanguage()) << "), available: " << joined(details->availableLocaleCodes()) << "\n";
    auto stored = NUVLearnerDetailsPersistentService::learnerDetails();
    // The learner record is read back and compared by ID with the session's learner. A record that
    // belongs to someone else fails just as a missing one does.
    if (!stored || stored->learnerID != details->learnerID) return "the stored record does not read back as this learner";
    out << "Learner record: stored, reads back learner " << shown(stored->learnerID) << ", " << fullName(*stored)
        << "\n";
    return std::nullopt;
}

// Shows where the configuration is stored and a few of its values. Two of the keys are taken from
// the classes that own them, so the report follows if those constants change. A key with no value
// prints "(none)".
void DemoReport::printConfiguration(std::ostream& out) {
    auto& configuration = NUVConfiguration::sharedConfiguration();
    out << "Configuration: stored in " << NUVConfiguration::configurationFilePath() << "\n";
    for (const char* key : {"AUTO_REFRESH_INTERVAL_IN_SECONDS", "UPDATE_REQUIRED", NUVInactiveLearners::CleanupDurationKey,
                            NUVMaintenanceNetworkService::MaintenanceCheckURLKey})
        out << "  " << key << ": " << shown(configuration.valueForKey(key)) << "\n";
}

// Counts how many of the given locales have stored texts, then looks up one sample text through
// the shared localizer. A code listed twice is counted twice.
void DemoReport::printDisplayTexts(std::ostream& out, const std::vector<std::string>& localeCodes) {
    auto stored = std::count_if(localeCodes.begin(), localeCodes.end(), [](const std::string& code) {
        return NUVLocalizationPersistentService::zovaLocalicationsForLocale(code).has_value();
    });
    auto& localization = NUVLocalization::sharedLocalizer();
    // Drops what the shared localizer has loaded so far, so the sample text comes from a fresh
    // load and not from tables read earlier in the run. The localizer is the app's own, so later
    // lookups elsewhere use the newly loaded tables too.
    localization.clear();
    // The lookup loads the tables, and with them the locale they are of.
    const std::string text = localization.localizedStringForKey(ShownTextKey);
    out << "Display texts: " << stored << " locales stored; " << ShownTextKey << " in "
        << shown(localization.selectedLocaleCode()) << ": \"" << text << "\"\n";
}

// Assets, categories and sections are counted over the whole store, user records only for the
// given learner. The assets are fetched rather than counted because their types are tallied below.
void DemoReport::printStoredAssets(std::ostream& out, std::int64_t learnerID) {
    const auto& context = NUVLearnPersistentService::store().mainObjectContext();
    auto assets = context->fetch<NUVLearnAssetMetaData>(platform::Fetch<NUVLearnAssetMetaData>());
    auto categories = context->count(platform::FetchRequest::of<NUVLearnAssetCategory>());
    auto sections = context->count(platform::FetchRequest::of<NUVLearnAssetCategorySection>());
    auto records = context->count(platform::Fetch<NUVLearnAssetUserData>(NUVLearnAssetUserData::learnerIDKey == learnerID));
    // An empty store passes this check, since a count of 0 is still a value. Only a failed read
    // ends the section, before any of the optionals is dereferenced.
    if (!assets || !categories || !sections || !records) {
        out << "Assets: the store could not be read\n";
        return;
    }
    std::map<std::string, int> byType;
    // A type seen for the first time starts at 0, so the increment makes it 1. The map keeps the
    // types sorted: assets of type VIDEO, PDF and VIDEO print as "PDF 1, VIDEO 2", whatever order
    // they were fetched in. Assets without a type are tallied together under "(none)".
    for (const auto& asset : *assets) ++byType[asset->assetContentType().value_or("(none)")];
    std::string types;
    for (const auto& [type, count] : byType) types += (types.empty() ? "" : ", ") + type + " " + std::to_string(count);
    out << "Assets: " << assets->size() << " stored (" << types << "), " << *categories << " categories in " << *sections
        << " sections, " << *records << " learner records\n";
}

// The learner's collections and learning paths as the recommendations fetch stored them, and
// where the first learning path stands.
void DemoReport::printCollections(std::ostream& out, std::int64_t learnerID) {
    const auto& context = NUVLearnPersistentService::store().mainObjectContext();
    // The records are this learner's alone, while the section count below covers the whole store.
    auto records = context->fetch<NUVGuidedLearningUserData>(
        platform::Fetch<NUVGuidedLearningUserData>(NUVGuidedLearningUserData::learnerIDKey == learnerID));
    auto sections = context->count(platform::FetchRequest::of<NUVGuidedLearningSection>());
    if (!records || !sections) {
        out << "Collections: the store could not be read\n";
        return;
    }
    int paths = 0, visible = 0;
    for (const auto& record : *records) {
        // A record without metadata still counts in the total and may count as visible, but not as
        // a learning path. The two tallies are independent, so one record can raise both. A
        // missing type compares unequal to "LEARNING", and a missing visible flag counts as
        // hidden.
        auto collection = record->guidedLearningMetaData();
        if (collection && collection->recommendationType() == "LEARNING") ++paths;
        if (record->isVisible().value_or(false)) ++visible;
    }
    out << "Collections: " << records->size() << " stored (" << paths << " learning path" << (paths == 1 ? "" : "s")
        << "), " << *sections << " sections, " << visible << " visible\n";
    auto path = NUVLearnPersistentService::fetchLearningPath(context);
    // The path, its metadata and its position can each be missing. Each is tested before use, so a
    // learner without a learning path gets "(none)" for both title and position.
    auto position = path ? path->truePosition() : std::nullopt;
    out << "  learning path: " << (path && path->guidedLearningMetaData() ? shown(path->guidedLearningMetaData()->title()) : "(none)")
        << ", true position " << shown(position ? (*position)["position"].integerValue() : std::nullopt) << "\n";
}

// The learner's programs as the list chain stored them (journeys, courses, monthly streaks,
// import), and the learner's program list it leaves in the learner details.
void DemoReport::printPrograms(std::ostream& out) {
    // The three counts cover the whole program store, without a filter on the learner; the titles
    // further down come from the session's learner details, so the two can differ in number.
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
            // A program that is null or has no text title adds an empty entry: "A", none and "B"
            // print as "A; ; B". "(empty)" therefore appears when there are no programs and also
            // when a single program has no title.
            titles += (titles.empty() ? "" : "; ") + (title ? title->textValue().value_or("") : std::string());
        }
    out << "Programs: " << *programs << " stored, " << *journeys << " level journeys, " << *streaks
        << " monthly streaks; the learner's list: " << (titles.empty() ? "(empty)" : titles) << "\n";
}

// What Discover shows, as the required group's fetches stored it: the spotlights, the learner's
// saved and liked content, and the short-video feed with its ratings.
void DemoReport::printDiscover(std::ostream& out) {
    const auto& discover = DiscoverPersistentService::store().mainObjectContext();
    auto spotlights = discover->count(platform::FetchRequest::of<NUVSpotlight>());
    auto saved = discover->count(platform::FetchRequest::of<NUVSavedContent>());
    // The ratings import also keeps a row of each saved short video's like state.
    auto likeRows = discover->fetch<NUVLikedContent>(platform::Fetch<NUVLikedContent>());
    // Short videos live in a store of their own, so this section reads from two contexts. One
    // failed read in either of them ends the whole section.
    const auto& shortVideos = NUVZovaPlusPersistentService::store().mainObjectContext();
    auto videos = shortVideos->count(platform::FetchRequest::of<NUVZovaPlusAsset>());
    auto rated = shortVideos->count(platform::FetchRequest::of<NUVZovaPlusRatings>());
    auto own = shortVideos->fetch<NUVZovaPlusUserRatings>(platform::Fetch<NUVZovaPlusUserRatings>());
    if (!spotlights || !saved || !likeRows || !videos || !rated || !own) {
        out << "Discover: the store could not be read\n";
        return;
    }
    // Items, not rows: the liked list's import and the ratings import may each keep a row of one
    // short video, depending on which comes first.
    std::set<std::pair<std::int64_t, std::string>> likedItems;
    for (const auto& row : *likeRows)
        if (row->liked().value_or(false)) likedItems.emplace(row->assetID().value_or(0), row->assetType().value_or(""));
    const auto liked = likedItems.size();
    // Goes by the viewed flag and not by the number of rows: a rating row without the flag counts
    // as not watched.
    auto watched = std::count_if(own->begin(), own->end(), [](const auto& rating) { return rating->viewed().value_or(false); });
    out << "Discover: " << *spotlights << " spotlights, " << *saved << " saved, " << liked << " liked\n";
    out << "Short videos: " << *videos << " stored, " << *rated << " with ratings, " << watched << " watched\n";
}

// What the required group stored beside the assets, collections, programs and Discover.
void DemoReport::printRequiredRest(std::ostream& out, NUVPersistentStore& store) {
    // The store comes from the caller here, and it must hold the badge, event and streak types
    // counted below. Each count is shown on its own, so one that fails prints "(none)" and the
    // others still appear.
    const auto& context = store.mainObjectContext();
    auto badges = context->count(platform::FetchRequest::of<NUVAchievementBadgeMetaData>());
    auto events = context->count(platform::FetchRequest::of<NUVTrainingEvent>());
    auto levels = context->count(platform::FetchRequest::of<NUVStreakLevel>());
    auto weekly = context->count(platform::FetchRequest::of<NUVWeeklyStreak>());
    auto boosts = context->count(platform::FetchRequest::of<NUVBoost>());
    // Without learner details the category and device numbers print as 0, which looks the same as
    // a learner who has none.
    auto details = NUVAppSession::sharedSession().learnerDetails();
    out << "Categories: " << (details ? details->categories.size() : 0) << " in the learner's details; badges: "
        << shownCount(badges) << " defined; training events: " << shownCount(events) << " stored\n";
    out << "Streaks: " << shownCount(levels) << " levels, " << shownCount(weekly) << " weekly streak, "
        << shownCount(boosts) << " boost of the week\n";
    out << "Registered devices: " << (details ? details->registeredProgramDevices.size() : 0) << "\n";
}

// The callback fills a local list that is read right after the call, so this relies on
// idleLearners running the callback before it returns. With no idle learners the line shows
// "(none)" and leaves out the note on deleted data.
void DemoReport::printInactiveLearners(std::ostream& out) {
    std::vector<std::string> idle;
    NUVInactiveLearners::idleLearners([&idle](const NUVInactiveLearners::LearnerIDs& learners) {
        for (auto learner : learners) idle.push_back(std::to_string(learner));
    });
    out << "Inactive learners (over " << shown(NUVInactiveLearners::thresholdDays()) << " days): " << joined(idle)
        << (idle.empty() ? "" : ", their data deleted") << "\n";
}

void DemoReport::printNonCriticalRest(std::ostream& out, const std::optional<std::string>& locale) {
    auto categories = NUVFeedbackCategoriesPersistentService::feedbackCategories();
    // Needs both the stored categories and a locale; if either is missing the result is empty and
    // the line reports 0 stored. With no locale it reads "0 stored for (none)".
    auto forLocale = categories && locale ? categories->allFeedbackCategoriesForLocale(*locale) : std::nullopt;
    auto reporter = NUVCrashReportGenerator::shared().crashReporter();
    // A missing crash reporter is reported as "none pending", the same as one with nothing
    // waiting.
    out << "Support categories: " << (forLocale ? forLocale->size() : 0) << " stored for " << shown(locale)
        << "; crash report: " << (reporter && reporter->hasPendingCrashReport() ? "still pending" : "none pending") << "\n";
}

void DemoReport::printAchievements(std::ostream& out, double timeout) {
    // Turns the callback-style history lookup into a value, with the timeout as its limit. Only
    // the number of records is passed on. A lookup without an answer and one without records both
    // end as "0 awards" below.
    auto history = DemoAnswer<std::size_t>::await(timeout, [](std::function<void(std::size_t)> done) {
        NUVAchievementPersistentService::achievementsHistorySuccess(
            [done](const auto& records) { done(records ? records->size() : 0); });
    });
    std::vector<std::string> earned;
    // Looks only at the badges with the IDs 7 and 8. A badge is listed when its earned flag is set
    // and it has metadata, because the title is read from there; a missing flag counts as not
    // earned.
    if (auto badges = NUVAchievementPersistentService::allAchievementsBadgesWithIDs({7, 8}))
        for (const auto& badge : *badges)
            if (badge->earnedBadge().value_or(false) && badge->metaData()) earned.push_back(badge->metaData()->title().value_or(""));
    auto details = NUVAppSession::sharedSession().learnerDetails();
    auto achievements = details ? details->achievementDetails : nullptr;
    // Missing points print as 0 but a missing level as "(none)". The achievement details may be
    // null even when the learner details are there, so both are checked.
    out << "Achievements: " << (achievements ? achievements->experiencePoints.value_or(0) : 0) << " points, level "
        << shown(achievements ? achievements->currentLevel : std::nullopt) << "; history: " << history.value_or(0)
        << " awards; badges earned: " << joined(earned) << "\n";
    out << "Leaderboards: " << NUVLeaderboardPersistentService::getLeaderBoardCount() << " stored, unread "
        << NUVLeaderboardPersistentService::getUnreadLeaderBoardCount() << "\n";
}

}  // namespace zova
