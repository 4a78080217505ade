/*
 * Works through metrics replies that carry awards, one reply at a time, and turns them into
 * completion marks, learner details, award history, badge updates and banners. A reply is appended
 * to a list, and a background block starts a chain unless the progress flag shows one running.
 * Within the chain each step hands control on through a completion, and the last one returns to
 * the background queue for the next reply; a completion that is never called would stop the chain
 * with the flag still set. The list and the flag are shared between threads and guarded by mutex_.
 * Single awards can also enter through processAchievement, which may add a level-up award of its
 * own.
 */
#include "Zova/achievements/data/NUVAchievementController.hpp"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <utility>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/achievements/data/NUVAchievementHooks.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/achievements/data/NUVAchievementQueue.hpp"
#include "Zova/achievements/data/NUVAchievementsNetworkService.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerAchievementDetails.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/telemetry/data/NUVMetricsNetworkService.hpp"

namespace zova {

namespace {

constexpr const char* BadgeAward = "BADGE_AWARD";
constexpr const char* ExperiencePointsMetaType = "EXPERIENCE_POINTS";

std::optional<std::int64_t> engineLearner() { return NUVAppSession::sharedSession().learnerID(); }

// A type that is not a text matches nothing.
bool hasText(const platform::Dictionary& award, std::string_view key, std::string_view wanted) {
    const platform::Value* value = award.find(key);
    const std::string* text = value ? value->text() : nullptr;
    return text && *text == wanted;
}

// processReply keeps awards of these four types out of the history, and so out of the banners and
// the badge step. They matter only to requestStreakRefreshes, which runs before they are filtered
// out.
bool isStreakAward(const platform::Dictionary& award) {
    return hasText(award, "awardType", "WEEKLY_STREAK_COMPLETED_AWARD") ||
           hasText(award, "awardType", "MONTHLY_STREAK_COMPLETED_AWARD") ||
           hasText(award, "awardType", "BOOST_STREAK_COMPLETED_AWARD") ||
           hasText(award, "awardType", "BOOST_STREAK_PARTIALLY_COMPLETED_AWARD");
}

// The block holds only the pointer, so name must stay valid until the main queue runs it, as a
// string constant does.
void postOnMain(const char* name) {
    platform::DispatchQueue::main()->async([name] { platform::NotificationCenter::defaultCenter().post(name); });
}

void backgroundAsync(std::function<void()> block) {
    platform::DispatchQueue::global(platform::DispatchQueue::QualityOfService::Background)->async(std::move(block));
}

// The completion marks a reply asks for, gathered in award order.
struct CompletionMarks {
    // These structs are filled by position in collect and hold nothing but 64-bit integers, so
    // reordering the fields would still compile and silently swap IDs.
    struct Task {
        std::int64_t recommendationID, taskID, programID;
    };
    struct Sublevel {
        std::int64_t recommendationID, levelID, sublevelID, programID;
    };
    struct EventCourse {
        std::int64_t courseID, myEventID;
    };
    // Kept apart from the ID list because an award without a recommendationID still counts: the
    // collections hook is then called with an empty list. anyCourse does the same for courses.
    bool anyRecommendation = false;
    std::vector<std::int64_t> recommendationIDs;
    std::vector<Task> tasks;
    std::vector<Sublevel> sublevels;
    bool anyCourse = false;
    std::vector<std::int64_t> courseIDs;
    std::vector<EventCourse> eventCourses;

    // Only experience point awards give marks, and one award can give several. With recommendation
    // 4, program 2 and task 9 but no level, it adds 4 to recommendationIDs and one Task, but no
    // Sublevel, since that needs all four IDs.
    void collect(const platform::Dictionary& award) {
        if (!hasText(award, "awardMetaType", ExperiencePointsMetaType)) return;
        NUVJSONFields in(award);
        if (hasText(award, "awardType", "RECOMMENDATION_COMPLETION_AWARD")) {
            anyRecommendation = true;
            auto recommendation = in.integer("recommendationID");
            if (recommendation) recommendationIDs.push_back(*recommendation);
            auto program = in.integer("ulmarProgramID");
            auto task = in.integer("ulmarTaskID");
            auto level = in.integer("ulmarLevelID");
            auto sublevel = in.integer("ulmarSubLevelID");
            if (recommendation && program && task) tasks.push_back({*recommendation, *task, *program});
            if (recommendation && program && sublevel && level)
                sublevels.push_back({*recommendation, *level, *sublevel, *program});
        } else if (hasText(award, "awardType", "COURSE_COMPLETED_AWARD")) {
            anyCourse = true;
            auto course = in.integer("assetID");
            if (course) courseIDs.push_back(*course);
            auto event = in.integer("myEventID");
            // An event mark needs both IDs; a course without an event is still marked through
            // courseIDs.
            if (course && event) eventCourses.push_back({*course, *event});
        }
    }

    // On the background queue, not waited for: a mark may wait on the main context.
    void dispatch() const {
        if (!anyRecommendation && !anyCourse) return;
        // The marks are copied into the block because the original is a local of processReply and
        // may be gone when the block runs.
        backgroundAsync([marks = *this] {
            if (marks.anyRecommendation) NUVAchievementHooks::collectionsCompletedHook()(marks.recommendationIDs);
            for (const Task& t : marks.tasks)
                NUVAchievementHooks::taskCompletedHook()(t.recommendationID, t.taskID, t.programID);
            for (const Sublevel& s : marks.sublevels)
                NUVAchievementHooks::sublevelCompletedHook()(s.recommendationID, s.levelID, s.sublevelID, s.programID);
            if (marks.anyCourse) {
                NUVAchievementHooks::coursesCompletedHook()(marks.courseIDs);
                for (const EventCourse& e : marks.eventCourses)
                    NUVAchievementHooks::eventCourseCompletedHook()(e.courseID, e.myEventID);
            }
        });
    }
};

// Runs once per award, so two weekly awards in one reply ask for two refreshes. The notification
// is posted on the main queue whichever thread the hook calls back on.
void requestStreakRefreshes(const platform::Dictionary& award) {
    auto fetched = [] { postOnMain(NUVAchievementController::StreaksFetchedNotification); };
    if (hasText(award, "awardType", "WEEKLY_STREAK_COMPLETED_AWARD")) NUVAchievementHooks::weeklyStreakHook()(fetched);
    if (hasText(award, "awardType", "BOOST_STREAK_COMPLETED_AWARD") ||
        hasText(award, "awardType", "BOOST_STREAK_PARTIALLY_COMPLETED_AWARD"))
        NUVAchievementHooks::boostTopicHook()(fetched);
}

// The earned infos of the badge awards, in order; each key only where the award has a value.
platform::Array badgesEarnedInfo(const std::vector<platform::Dictionary>& awards) {
    platform::Array infos;
    for (const platform::Dictionary& award : awards) {
        if (!hasText(award, "awardType", BadgeAward)) continue;
        platform::Dictionary info;
        // A missing or null value leaves its key out. An award with badgeId 12, timestamp 5000 and
        // no key gives badgeId 12 and 5000 under both timestamp and addedTimestamp. Each badge
        // award adds an info even if nothing could be taken, so an empty result means there was no
        // badge award.
        auto take = [&](const char* from, const char* to) {
            const platform::Value* value = award.find(from);
            if (value && !value->isNull()) info.set(to, *value);
        };
        take("badgeId", "badgeId");
        take("timestamp", "timestamp");
        take("timestamp", "addedTimestamp");
        take("key", "key");
        infos.emplace_back(std::move(info));
    }
    return infos;
}

// done runs after a good save, after a failed one and when there are no details, so a chain
// waiting on it goes on in each case. It may be empty when the caller does not wait.
void saveSessionLearnerDetails(const std::function<void()>& done) {
    auto details = NUVAppSession::sharedSession().learnerDetails();
    if (!details) {
        if (done) done();
        return;
    }
    NUVLearnerDetailsPersistentService::saveLearnerDetails(
        *details, [done] { if (done) done(); }, [done](const platform::Error&) { if (done) done(); });
}

}  // namespace

NUVAchievementController& NUVAchievementController::sharedController() {
    // Blocks and completions capture this as a bare pointer, which holds only because the
    // controller is never destroyed.
    static NUVAchievementController* controller = new NUVAchievementController();  // lives for the process
    return *controller;
}

void NUVAchievementController::installAwardsReplyHook() {
    NUVMetricsNetworkService::awardsReplyHook().install(
        [](const platform::Dictionary& reply) { sharedController().processMetricsEventsResponse(reply); });
}

void NUVAchievementController::processMetricsEventsResponse(const platform::Dictionary& reply) {
    // A reply that arrives with nobody signed in is dropped, not kept for the next learner.
    if (!engineLearner()) return;
    // Appended here, so that replies keep the order they arrived in; the chain starts on the
    // background queue.
    updateResponseData(&reply, ResponseOperation::Append);
    backgroundAsync([this] { startMetricsResponseProcessing(); });
}

// Clears only the waiting replies. One already taken runs on to its end, and the chain's next pass
// then finds the list empty and clears the flag.
void NUVAchievementController::stopMetrcisResponseProcessing() { updateResponseData(nullptr, ResponseOperation::RemoveAll); }

// Returns a copy made under the lock, so the caller can read it freely. The reply being processed
// is not in it, as it was taken off the list first.
std::vector<platform::Dictionary> NUVAchievementController::metricsResponse() const {
    std::lock_guard lock(mutex_);
    return {metricsResponse_.begin(), metricsResponse_.end()};
}

bool NUVAchievementController::metricsResponseProcessingInPrgoress() const {
    std::lock_guard lock(mutex_);
    return metricsResponseProcessingInPrgoress_;
}

void NUVAchievementController::updateResponseData(const platform::Dictionary* reply, ResponseOperation operation) {
    std::lock_guard lock(mutex_);
    switch (operation) {
        case ResponseOperation::Append:
            if (reply) metricsResponse_.push_back(*reply);
            break;
        case ResponseOperation::Remove:
            // Takes out every entry equal to the reply, not just the first.
            if (reply) std::erase(metricsResponse_, *reply);
            break;
        case ResponseOperation::RemoveAll:
            metricsResponse_.clear();
            break;
    }
}

void NUVAchievementController::startMetricsResponseProcessing() {
    {
        std::lock_guard lock(mutex_);
        // Testing and setting the flag under one lock lets only one of several background blocks
        // start a chain; the others return, and the running chain gets to their replies. The lock
        // ends with this scope because the call below takes mutex_ itself.
        if (metricsResponseProcessingInPrgoress_) return;
        metricsResponseProcessingInPrgoress_ = true;
    }
    processAllMetricsResponseCompletion([] {});
}

// One reply per pass. Taking the reply with every entry equal to it, and finding the list empty
// with the flag cleared, each happen under the lock, so a reply appended meanwhile is either taken
// by this chain or starts the next one.
void NUVAchievementController::processAllMetricsResponseCompletion(Completion completion) {
    std::optional<platform::Dictionary> reply;
    {
        std::lock_guard lock(mutex_);
        // If the learner has gone, the waiting replies are discarded too, so they cannot be
        // credited to whoever signs in next.
        if (metricsResponse_.empty() || !engineLearner()) {
            metricsResponse_.clear();
            metricsResponseProcessingInPrgoress_ = false;
        } else {
            // The moved-from front has to be popped before the list is compared with the reply.
            // For replies A, B, A the first pass takes A and drops the second A, the next takes B,
            // and the third finds the list empty and ends the chain.
            reply = std::move(metricsResponse_.front());
            metricsResponse_.pop_front();
            std::erase(metricsResponse_, *reply);
        }
    }
    // Called after the lock is released, so the completion may use the controller again.
    if (!reply) {
        if (completion) completion();
        return;
    }
    processReply(*reply, std::move(completion));
}

void NUVAchievementController::processReply(const platform::Dictionary& reply, Completion completion) {
    std::vector<Award> awards;
    // Without awardLogs the list stays empty, but the reply still goes through the learner details
    // step and on to the next reply.
    if (const platform::Array* logs = NUVJSONFields(reply).array("awardLogs"))
        for (const platform::Value& element : *logs)
            if (const platform::Dictionary* award = element.dictionary()) awards.push_back(*award);

    CompletionMarks marks;
    for (const Award& award : awards) {
        marks.collect(award);
        requestStreakRefreshes(award);
    }
    marks.dispatch();

    // Moves the awards out of the first list, so it must come after the loop above, which still
    // reads them and needs the streak awards too.
    std::vector<Award> recorded;
    recorded.reserve(awards.size());
    for (Award& award : awards)
        if (!isStreakAward(award)) recorded.push_back(std::move(award));

    // The next reply starts on the background queue, whichever queue this one ended on.
    Completion goOn = [this, completion = std::move(completion)] {
        backgroundAsync([this, completion] { processAllMetricsResponseCompletion(completion); });
    };
    // Shared, so that the completions handed from award to award stay small.
    auto shared = std::make_shared<const std::vector<Award>>(std::move(recorded));
    auto userAchievements = NUVJSONFields(reply).dictionary("userAchievements");
    updateLearnerAchievements(userAchievements, [this, shared, goOn = std::move(goOn)] {
        // A separate copy that is used up from the front, while shared stays whole for
        // updateBadgesIfFound afterwards.
        auto pending = std::make_shared<std::deque<Award>>(shared->begin(), shared->end());
        recursiveAchievementUpdate(pending, [this, shared, goOn] { updateBadgesIfFound(*shared, goOn); });
    });
}

// The session's details are changed first and then saved. With no achievements in the reply, no
// learner or a refused update there is nothing to save, and the completion runs at once.
void NUVAchievementController::updateLearnerAchievements(const platform::Dictionary* userAchievements,
                                                         Completion completion) {
    auto& session = NUVAppSession::sharedSession();
    if (!userAchievements || !session.learnerID() ||
        !session.updateLearnerDetails(
            [&](NUVLearnerDetails& details) { details.updateLearnerAchivementDetails(*userAchievements); })) {
        completion();
        return;
    }
    saveSessionLearnerDetails(completion);
}

// An award's history update ends on the main thread after a save; one that ends at once (the
// learner went) is looped over here instead of recursing.
void NUVAchievementController::recursiveAchievementUpdate(std::shared_ptr<std::deque<Award>> awards,
                                                          Completion completion) {
    for (;;) {
        // Also ends the run halfway if the learner signs out: the awards left are dropped, but the
        // completion still runs so that the chain can finish.
        if (awards->empty() || !engineLearner()) {
            completion();
            return;
        }
        Award award = std::move(awards->front());
        awards->pop_front();
        const platform::Value* asset = award.find("assetID");
        // The copy for the rank hook has to be made here, because the award is moved away below;
        // awards without an assetID are spared it.
        std::optional<Award> improved;
        if (asset && !asset->isNull()) improved = award;
        // 1: finished before the call below returned; 2: the call returned first.
        auto state = std::make_shared<std::atomic<int>>(0);
        // Whichever side comes second goes on, so the next award is started exactly once. If the
        // completion runs inside the call, it finds 0 and does nothing, and the exchange(2) below
        // finds 1 and loops. If it runs later, that exchange finds 0 and the method returns, and
        // the completion then finds 2 and calls the method again.
        updateAchievement(std::move(award), [this, awards, completion, state] {
            if (state->exchange(1) == 2) recursiveAchievementUpdate(awards, completion);
        });
        if (improved) NUVAchievementHooks::improveMyRankHook()(*improved);
        if (state->exchange(2) == 1) continue;
        return;
    }
}

// The history store works on the main context itself, so the award goes to it at once (no lookup
// first only to reach the main thread).
void NUVAchievementController::updateAchievement(Award award, Completion completion) {
    if (!engineLearner()) {
        completion();
        return;
    }
    // Both flags are read before the award is moved into the history call. A missing showBanner
    // counts as yes.
    const platform::Value* show = NUVJSONFields(award).value("showBanner");
    bool showBanner = !show || NUVJSONFields::flagOf(*show);
    bool badge = hasText(award, "awardType", BadgeAward);
    NUVAchievementPersistentService::updateAchievementHistory(
        std::move(award), [this, showBanner, badge, completion = std::move(completion)](const Record& record, bool created,
                                                                             const std::optional<platform::Error>&) {
            // Unlike in processAchievement, a record that already existed is queued too.
            if (showBanner && record) {
                if (badge) fetchImageAndEnqueueBadgeTypeAchievement(record, created);
                else NUVAchievementQueue::sharedQueue().enqueueAchievement(record);
            }
            // Runs whatever the store reported, so one award that could not be recorded does not
            // hold up the rest. It does not wait for a badge image either.
            completion();
        });
}

void NUVAchievementController::updateBadgesIfFound(const std::vector<Award>& awards, Completion completion) {
    if (awards.empty() || !engineLearner()) {
        completion();
        return;
    }
    platform::Array infos = badgesEarnedInfo(awards);
    bool anyBadge = !infos.empty();
    // Not waited for: the completion depends only on the badge fetch below. The infos are copied
    // into both blocks because they are used after this method has returned.
    NUVAchievementPersistentService::markBadgesEarned(infos, [infos](const auto&) {
        platform::DispatchQueue::main()->async([infos] {
            platform::NotificationCenter::defaultCenter().post(AchievementBadgesEarnedNotification);
            NUVAchievementHooks::badgeAlertsHook()(infos);
        });
    });
    if (!anyBadge) {
        completion();
        return;
    }
    // Success and failure both go on, so a failed badge fetch does not stop the remaining replies.
    NUVAchievementsNetworkService::fetchAllAchievementBadgesSuccess([completion] { completion(); },
                                                                    [completion](const platform::Error&) { completion(); });
}

// For a single award outside the reply chain. There is no showBanner check, and a badge award is
// queued whether or not its record is new, without a level check. The award is captured by copy
// because checkForLevelUp needs it once the store has answered.
void NUVAchievementController::processAchievement(const platform::Dictionary& award) {
    bool badge = hasText(award, "awardType", BadgeAward);
    NUVAchievementPersistentService::updateAchievementHistory(
        award, [this, award, badge](const Record& record, bool created, const std::optional<platform::Error>&) {
            if (!record) return;
            if (badge) {
                fetchImageAndEnqueueBadgeTypeAchievement(record, created);
                return;
            }
            // A record that was already there stops here, so repeating an award neither queues it
            // again nor adds its points a second time.
            if (!created) return;
            NUVAchievementQueue::sharedQueue().enqueueAchievement(record);
            checkForLevelUp(award);
        });
}

// Points are added only for experience point awards, a missing amount counting as 0. The level-up
// award that may follow has the meta type LEVEL_UP, so when it comes back here through
// processAchievement it returns at once, which ends the cycle.
void NUVAchievementController::checkForLevelUp(const Award& award) {
    if (!hasText(award, "awardMetaType", ExperiencePointsMetaType)) return;
    std::int64_t points = NUVJSONFields(award).integer("experiencePoints").value_or(0);
    NUVLearnerAchievementDetails::addExperiencePoints(points, [this](bool changed) {
        // Saved even if the level stayed the same, since the points may have changed; nothing
        // waits for it.
        saveSessionLearnerDetails(nullptr);
        if (changed) awardLevelUP();
    });
}

void NUVAchievementController::awardLevelUP() {
    auto details = NUVAppSession::sharedSession().learnerDetails();
    if (!details || !details->learnerID) return;
    // Read after the points were added, so this is the level just reached. For learner 17 at level
    // 4 the award says oldLevel 3 and newLevel 4, with the key AL_LEVEL_UP_17_4; the same learner
    // and level give the same key again. oldLevel is computed, not remembered.
    std::int64_t level =
        details->achievementDetails ? details->achievementDetails->currentLevel.value_or(0) : 0;
    auto& localizer = NUVLocalization::sharedLocalizer();
    platform::Dictionary award{
        {"learnerID", *details->learnerID},
        {"type", "AwardLog"},
        {"awardType", "LEVEL_UP_AWARD"},
        {"awardMetaType", "LEVEL_UP"},
        {"title", localizer.localizedValueForKey("NUV.BANNER.LEVEL.HEADING.TITLE")},
        {"description", localizer.localizedValueForKey("NUV.BANNER.LEVEL.DESCRIPTION.TITLE")},
        {"timestamp", platform::Clock::shared().now().millisecondsSince1970()},
        {"oldLevel", level - 1},
        {"newLevel", level},
        {"key", "AL_LEVEL_UP_" + std::to_string(*details->learnerID) + "_" + std::to_string(level)},
    };
    processAchievement(award);
}

// On the main thread. The image goes straight to its host, past the app's request layer; the
// record is queued on the main queue whatever the download gave, unless its learner has gone.
void NUVAchievementController::fetchImageAndEnqueueBadgeTypeAchievement(const Record& record, bool) {
    auto enqueue = [record] {
        platform::DispatchQueue::main()->async([record] {
            // Looked up when the block runs, not when the download starts, because another learner
            // may have signed in by then.
            auto learner = engineLearner();
            if (learner && record->learnerID() == learner) NUVAchievementQueue::sharedQueue().enqueueAchievement(record);
        });
    };
    auto address = NUVScreenAdditions::isHighScaleDisplay() ? record->densalImageURL() : record->imageURL();
    auto url = address ? platform::URL::parse(*address) : std::nullopt;
    // Without a usable address there is nothing to download, and the record is queued without a
    // new image.
    if (!url) {
        enqueue();
        return;
    }
    auto configuration = platform::URLSessionConfiguration::defaultSessionConfiguration();
    configuration.httpMaximumConnectionsPerHost = 1;
    auto session = platform::URLSession::sessionWithConfiguration(std::move(configuration));
    auto task = session->dataTaskWithRequest(
        platform::URLRequest(*url),
        [key = record->key(), enqueue](const platform::Data& body, const std::shared_ptr<const platform::HTTPURLResponse>& response,
                                       const std::optional<platform::Error>& error) {
            // Only a complete answer is written: status 200, no error, a body that is not empty,
            // and a key to name the file. The write comes before enqueue so that the image is in
            // place when the record is queued, and its result is ignored because the banner does
            // not depend on it.
            if (engineLearner() && !error && response && response->statusCode == 200 && !body.empty() && key)
                if (auto path = NUVPersistentService::achievementImagePath(*key))
                    (void)platform::writeFileAtomically(*path, body);
            enqueue();
        });
    task->resume();
}

void NUVAchievementController::awardLocalExperiencePointsForAsset(std::int64_t, std::int64_t, std::int64_t) {}

void NUVAchievementController::awardLocalExperiencePointsForCommunication(std::int64_t, std::int64_t, std::int64_t) {}

void NUVAchievementController::awardLocalExperiencePointsForGuidedLearning(std::int64_t, std::int64_t) {}

}  // namespace zova
