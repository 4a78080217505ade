/*
 * Keeps pending notification requests in memory, mirrors changes to a JSON file and schedules a
 * Clock callback for each request that has a date. A request enters through an add or from the
 * file and waits; when the clock calls back, it moves to the delivered records and is announced on
 * the main queue. One State object holds the set, the authorization decision and the prompt's
 * answer behind a single mutex, and queued answers share it. Set, clock and file change under one
 * hold of that lock, and a new operation must keep them together.
 */
#include "Platform/services/LocalNotificationCenter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/ApplicationState.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/services/UserNotification.hpp"
#include "Platform/services/internal/NotificationDeliveries.hpp"

namespace platform {

namespace {

constexpr const char* FolderName = "LocalNotifications";
constexpr const char* PendingFileName = "Pending.json";
constexpr std::size_t PendingFileLimit = 4 * 1024 * 1024;

// Built anew on each call, so a reload after the container has changed reads the file of the new
// one.
std::string folderPath() { return AppContainer::applicationSupportPath() + "/" + FolderName; }
std::string pendingPath() { return folderPath() + "/" + PendingFileName; }

// Every failure made here has code 1, so callers can tell one from another only by the message.
Error notificationError(const std::string& message) {
    return makeError("platform.services.localNotification", 1, message);
}

struct ComponentField {
    const char* key;
    std::optional<int> DateComponents::*field;
};
// Drives encode, decode and fireDate alike. A row added here is saved and restored, and also
// becomes required: fireDate names no date while any listed field is missing.
constexpr ComponentField componentFields[] = {
    {"year", &DateComponents::year},     {"month", &DateComponents::month},   {"day", &DateComponents::day},
    {"hour", &DateComponents::hour},     {"minute", &DateComponents::minute}, {"second", &DateComponents::second},
};

// The finite test is needed for infinity, which would pass the comparison with zero; NaN and 0
// fail as well.
bool isUsableInterval(double seconds) { return std::isfinite(seconds) && seconds > 0; }

// The demo's stand-in learner; tests set the answer themselves.
bool environmentGrantsNotifications() {
    // The match is exact and case-sensitive: an unset variable, or "Granted", refuses.
    const char* setting = std::getenv(LocalNotificationCenter::PromptAnswerSetting);
    return setting && std::string_view(setting) == "granted";
}

NotificationSettings::Setting settingOf(NotificationOptions granted, NotificationOptions option) {
    return granted.contains(option) ? NotificationSettings::Setting::Enabled : NotificationSettings::Setting::Disabled;
}

// A time-interval request is stored with the date it fires at, which a restart keeps.
Value encode(const NotificationRequest& request, std::optional<Date> intervalFireDate) {
    Dictionary components;
    // Unset fields are left out rather than written as 0, so decode can tell a missing hour from
    // midnight.
    for (const auto& [key, field] : componentFields)
        if (request.dateComponents.*field) components.set(key, static_cast<std::int64_t>(*(request.dateComponents.*field)));
    Dictionary object{{"identifier", request.identifier},
                      {"title", request.content.title},
                      {"sound", request.content.defaultSound},
                      {"userInfo", request.content.userInfo},
                      {"components", std::move(components)}};
    if (request.content.body) object.set("body", *request.content.body);
    // Both keys are written or neither, because decode rejects an interval that has no fire date.
    // A 60 second request added at 1000 stores 1060; loaded at 1050 it still fires at 1060, not at
    // 1110.
    if (request.timeInterval && intervalFireDate) {
        object.set("timeInterval", *request.timeInterval);
        object.set("fireDate", intervalFireDate->timeIntervalSince1970);
    }
    return Value(std::move(object));
}

struct Decoded {
    NotificationRequest request;
    std::optional<Date> intervalFireDate;
};

// Only the identifier is indispensable: a missing title becomes empty text, a missing sound false,
// and a missing body stays unset. Nullopt drops this one element, and loadLocked goes on with the
// next.
std::optional<Decoded> decode(const Value& value) {
    const Dictionary* object = value.dictionary();
    if (!object) return std::nullopt;
    const std::string* identifier = (*object)["identifier"].text();
    if (!identifier) return std::nullopt;
    Decoded decoded;
    NotificationRequest& request = decoded.request;
    request.identifier = *identifier;
    request.content.title = (*object)["title"].textValue().value_or("");
    if (const std::string* body = (*object)["body"].text()) request.content.body = *body;
    request.content.defaultSound = (*object)["sound"].boolValue().value_or(false);
    if (const Dictionary* userInfo = (*object)["userInfo"].dictionary()) request.content.userInfo = *userInfo;
    if (const Dictionary* components = (*object)["components"].dictionary())
        for (const auto& [key, field] : componentFields)
            if (auto number = (*components)[key].integerValue()) request.dateComponents.*field = static_cast<int>(*number);
    // Presence is tested apart from the type, so an interval of the wrong type rejects the element
    // instead of turning it into a date-component request.
    if (object->find("timeInterval")) {
        // Without its fire date an interval request cannot be scheduled again.
        auto interval = (*object)["timeInterval"].numberValue();
        auto fire = (*object)["fireDate"].numberValue();
        if (!interval || !isUsableInterval(*interval) || !fire || !std::isfinite(*fire)) return std::nullopt;
        request.timeInterval = *interval;
        decoded.intervalFireDate = Date{*fire};
    }
    return decoded;
}

}  // namespace

// The mutex guards the fields below it except the answers queue, which is set once. Methods ending
// in Locked expect the caller to hold it, and since it is not recursive they must not lock again.
struct LocalNotificationCenter::State : std::enable_shared_from_this<State> {
    struct Pending {
        NotificationRequest request;
        std::optional<Date> intervalFireDate;  // a time-interval request's, fixed when it was added
        // Zero means nothing is scheduled on the clock, and unscheduleLocked then has nothing to
        // cancel.
        Clock::Token token = 0;
    };
    mutable std::mutex mutex;
    std::vector<Pending> pending;
    NotificationSettings::Authorization authorization = NotificationSettings::Authorization::NotDetermined;
    NotificationOptions granted;
    bool promptAnswer = environmentGrantsNotifications();
    int prompts = 0;
    // Every answer, in the order asked: a pending list answers with the set as it is then.
    std::shared_ptr<DispatchQueue> answers = DispatchQueue::serial("platform.services.localNotification");

    // Rewrites the whole list, in pending order, after a change. A failure to encode, create the
    // folder or write is not reported: the set in memory stays in force and the next change tries
    // again.
    void persistLocked() const {
        Array list;
        for (const Pending& entry : pending) list.push_back(encode(entry.request, entry.intervalFireDate));
        auto text = JSON::write(Value(std::move(list)));
        if (!text || !FileManager::defaultManager().createDirectory(folderPath(), true)) return;
        (void)writeFileAtomically(pendingPath(), Data(text->begin(), text->end()));
    }

    // Takes the stored entry by reference because the token is written into it; scheduling a copy
    // would lose the means to cancel.
    void scheduleLocked(Pending& entry) {
        // An interval request uses the date fixed when it was added, while a component request has
        // its date worked out again on each load. Without a date the entry stays pending with
        // token 0.
        auto date = entry.request.timeInterval ? entry.intervalFireDate : fireDate(entry.request.dateComponents);
        if (!date) return;
        std::weak_ptr<State> weak = weak_from_this();
        std::string identifier = entry.request.identifier;
        // The callback holds the identifier, not a pointer to the entry, since the vector moves
        // its elements as it grows and shrinks. The weak reference keeps a waiting callback from
        // extending the life of the state.
        entry.token = Clock::shared().schedule(*date, [weak, identifier] {
            if (auto state = weak.lock()) state->fire(identifier);
        });
    }

    void unscheduleLocked(const Pending& entry) const {
        if (entry.token) Clock::shared().cancel(entry.token);
    }

    // Recorded and announced as always; while the app is active the delegate is asked as well
    // (its answer changes nothing for a local notification, which is recorded already).
    void fire(const std::string& identifier) {
        UserNotification notification;
        {
            std::lock_guard lock(mutex);
            auto found = std::find_if(pending.begin(), pending.end(),
                                      [&](const Pending& entry) { return entry.request.identifier == identifier; });
            // The request may have been removed after the clock picked the callback but before
            // this lock was taken; nothing is delivered then.
            if (found == pending.end()) return;
            notification = {Clock::shared().now(), std::move(found->request)};
            // Recorded before the entry is erased and under the same lock, so a reader that no
            // longer finds the request pending can already find it delivered.
            NotificationDeliveries::record(notification);
            pending.erase(found);
            persistLocked();
        }
        // Read when the notification fires, not when the main queue gets to the block, so a change
        // of state in between does not alter who is asked.
        bool active = ApplicationState::isActive();
        DispatchQueue::main()->async([notification = std::move(notification), active] {
            // Observers of the announcement run before the delegate is asked, both in one block on
            // the main queue.
            NotificationCenter::defaultCenter().post(DidDeliverNotification, nullptr,
                                                     Value(Dictionary{{IdentifierKey, notification.request.identifier}}));
            if (active) NotificationDeliveries::presentWhileActive(notification, nullptr);
        });
    }

    void loadLocked() {
        // Old callbacks are cancelled first: they look requests up by identifier, so one left
        // behind could fire a reloaded request of the same name at the old time.
        for (const Pending& entry : pending) unscheduleLocked(entry);
        pending.clear();
        auto bytes = readFile(pendingPath());
        // A missing, unreadable or oversized file leaves the set empty. A file of exactly
        // 4,194,304 bytes is still read.
        if (!bytes || bytes->size() > PendingFileLimit) return;
        auto list = JSON::parse(*bytes);
        if (!list || !list->array()) return;
        for (const Value& element : *list->array()) {
            auto decoded = decode(element);
            // An element that cannot be decoded is skipped without losing the others, and those
            // past the first 64 good ones are ignored. The file is not rewritten here, so skipped
            // elements leave it only at the next change.
            if (!decoded || pending.size() >= PendingLimit) continue;
            pending.push_back({std::move(decoded->request), decoded->intervalFireDate, 0});
            scheduleLocked(pending.back());
        }
    }
};

// Loading waits until make_shared has returned, because scheduling calls weak_from_this, which
// yields an empty reference inside the constructor of State; the callbacks would then do nothing.
LocalNotificationCenter::LocalNotificationCenter() : state_(std::make_shared<State>()) {
    std::lock_guard lock(state_->mutex);
    state_->loadLocked();
}

LocalNotificationCenter::~LocalNotificationCenter() = default;

LocalNotificationCenter& LocalNotificationCenter::current() {
    // Never deleted, so the blocks that capture the centre itself, as the pending list's answer
    // does, cannot outlive it.
    static auto* center = new LocalNotificationCenter();  // lives for the process
    return *center;
}

void LocalNotificationCenter::getNotificationSettings(std::function<void(const NotificationSettings&)> completion) {
    // The decision is read when the block runs, so a change made before then is seen. The values
    // are copied out and the lock released before the completion, which may therefore call the
    // centre again.
    state_->answers->async([state = state_, completion = std::move(completion)] {
        NotificationSettings settings;
        NotificationOptions granted;
        {
            std::lock_guard lock(state->mutex);
            settings.authorization = state->authorization;
            granted = state->granted;
        }
        using Setting = NotificationSettings::Setting;
        switch (settings.authorization) {
            // The settings keep their defaults, NotSupported for each.
            case NotificationSettings::Authorization::NotDetermined: break;
            case NotificationSettings::Authorization::Denied:
                settings.alertSetting = settings.soundSetting = settings.badgeSetting = Setting::Disabled;
                settings.notificationCenterSetting = Setting::Disabled;
                break;
            case NotificationSettings::Authorization::Authorized:
                settings.alertSetting = settingOf(granted, NotificationOptions::alert());
                settings.soundSetting = settingOf(granted, NotificationOptions::sound());
                settings.badgeSetting = settingOf(granted, NotificationOptions::badge());
                settings.notificationCenterSetting = Setting::Enabled;
                break;
        }
        if (completion) completion(settings);
    });
}

void LocalNotificationCenter::requestAuthorization(NotificationOptions options,
                                                   std::function<void(bool, const std::optional<Error>&)> completion) {
    std::optional<Error> failure;
    bool granted = false;
    // The empty set needs its own test, since it has no bits outside the known ones and would pass
    // the mask.
    if (options.empty() || (options.bits & ~NotificationOptions::all().bits) != 0) {
        failure = makeError(AuthorizationErrorDomain, 1,
                            "the options asked for (" + std::to_string(options.bits) + ") are not a set of badge, sound and alert");
    } else {
        std::lock_guard lock(state_->mutex);
        // Only the first valid request meets the prompt; later ones neither count nor widen the
        // grant.
        if (state_->authorization == NotificationSettings::Authorization::NotDetermined) {
            ++state_->prompts;
            state_->authorization = state_->promptAnswer ? NotificationSettings::Authorization::Authorized
                                                         : NotificationSettings::Authorization::Denied;
            state_->granted = state_->promptAnswer ? options : NotificationOptions::none();
        }
        // Reports the decision, not the options. If alert alone was granted and sound is asked for
        // later, the completion gets true while the sound setting stays Disabled.
        granted = state_->authorization == NotificationSettings::Authorization::Authorized;
    }
    if (completion)
        DispatchQueue::global()->async([completion = std::move(completion), granted, failure] { completion(granted, failure); });
}

void LocalNotificationCenter::setAuthorization(NotificationSettings::Authorization authorization, NotificationOptions granted) {
    std::lock_guard lock(state_->mutex);
    state_->authorization = authorization;
    // Options passed with another decision are dropped, so granted is empty unless authorized. No
    // prompt is counted.
    state_->granted = authorization == NotificationSettings::Authorization::Authorized ? granted : NotificationOptions::none();
}

void LocalNotificationCenter::setPromptAnswer(bool grant) {
    std::lock_guard lock(state_->mutex);
    state_->promptAnswer = grant;
}

int LocalNotificationCenter::promptsShown() const {
    std::lock_guard lock(state_->mutex);
    return state_->prompts;
}

void LocalNotificationCenter::resetAuthorization() {
    std::lock_guard lock(state_->mutex);
    state_->authorization = NotificationSettings::Authorization::NotDetermined;
    state_->granted = NotificationOptions::none();
    state_->prompts = 0;
    state_->promptAnswer = environmentGrantsNotifications();
}

// The delegate is kept with the delivery records, not in State, so setting it takes no lock here
// and resetAuthorization leaves it alone.
void LocalNotificationCenter::setDelegate(const std::shared_ptr<UserNotificationCenterDelegate>& delegate) {
    NotificationDeliveries::setDelegate(delegate);
}

std::shared_ptr<UserNotificationCenterDelegate> LocalNotificationCenter::delegate() const {
    return NotificationDeliveries::delegate();
}

void LocalNotificationCenter::getPendingNotificationRequests(
    std::function<void(const std::vector<NotificationRequest>&)> completion) {
    // The set is read on the queue, not at the call. An add made right after this call changes the
    // set at once and may already show in the answer.
    state_->answers->async([this, completion = std::move(completion)] {
        if (completion) completion(pendingNotificationRequests());
    });
}

std::vector<NotificationRequest> LocalNotificationCenter::pendingNotificationRequests() const {
    std::lock_guard lock(state_->mutex);
    std::vector<NotificationRequest> list;
    list.reserve(state_->pending.size());
    for (const auto& entry : state_->pending) list.push_back(entry.request);
    return list;
}

void LocalNotificationCenter::removePendingNotificationRequests(const std::vector<std::string>& identifiers) {
    std::lock_guard lock(state_->mutex);
    std::erase_if(state_->pending, [&](const State::Pending& entry) {
        bool listed = std::find(identifiers.begin(), identifiers.end(), entry.request.identifier) != identifiers.end();
        // Cancelled while the entry still exists, as its token goes with it. Identifiers that
        // match nothing are ignored.
        if (listed) state_->unscheduleLocked(entry);
        return listed;
    });
    state_->persistLocked();
}

void LocalNotificationCenter::removeAllPendingNotificationRequests() {
    std::lock_guard lock(state_->mutex);
    for (const auto& entry : state_->pending) state_->unscheduleLocked(entry);
    state_->pending.clear();
    state_->persistLocked();
}

void LocalNotificationCenter::addNotificationRequest(NotificationRequest request,
                                                     std::function<void(const std::optional<Error>&)> completion) {
    std::optional<Error> failure;
    std::optional<Date> intervalFireDate;
    // The countdown starts here, before the lock is taken, so waiting for the lock does not delay
    // the fire date.
    if (request.timeInterval && isUsableInterval(*request.timeInterval))
        intervalFireDate = Clock::shared().now().addingTimeInterval(*request.timeInterval);
    if (request.timeInterval && !intervalFireDate) {
        failure = notificationError("the trigger's time interval is not a positive number of seconds");
    } else if (!request.timeInterval && !fireDate(request.dateComponents)) {
        // Checked only without an interval: a request that has one may leave its components empty.
        failure = notificationError("the trigger's date components name no date");
    } else {
        std::lock_guard lock(state_->mutex);
        auto& pending = state_->pending;
        auto same = std::find_if(pending.begin(), pending.end(),
                                 [&](const State::Pending& entry) { return entry.request.identifier == request.identifier; });
        // The old entry goes before the limit is tested, so a full set of 64 still accepts a
        // replacement: it drops to 63 and returns to 64. The replacement moves to the end of the
        // list.
        if (same != pending.end()) {
            state_->unscheduleLocked(*same);
            pending.erase(same);
        }
        if (pending.size() >= PendingLimit) {
            failure = notificationError("too many pending notification requests");
        } else {
            // The request is moved from here on; the fire date was taken from it earlier.
            pending.push_back({std::move(request), intervalFireDate, 0});
            state_->scheduleLocked(pending.back());
        }
        state_->persistLocked();
    }
    // Success and failure both answer on the serial queue, after the lock is released, so the
    // completion may add or remove requests.
    state_->answers->async([completion = std::move(completion), failure] {
        if (completion) completion(failure);
    });
}

std::vector<NotificationRequest> LocalNotificationCenter::deliveredNotifications() const {
    std::vector<NotificationRequest> requests;
    // Only the request is passed on; the delivery date stays behind.
    for (auto& notification : NotificationDeliveries::delivered()) requests.push_back(std::move(notification.request));
    return requests;
}

void LocalNotificationCenter::removeAllDeliveredNotifications() { NotificationDeliveries::clear(); }

std::optional<Date> LocalNotificationCenter::fireDate(const DateComponents& components) {
    // All six fields must be set: a date with hour and minute but no second names none.
    for (const auto& [key, field] : componentFields)
        if (!(components.*field)) return std::nullopt;
    Calendar calendar(Calendar::Identifier::Gregorian);
    return calendar.dateFromComponents(components);
}

void LocalNotificationCenter::reload() {
    // Firing records its delivery under this same lock, so none can slip in between emptying the
    // delivered list and loading the pending one.
    std::lock_guard lock(state_->mutex);
    NotificationDeliveries::clear();
    state_->loadLocked();
}

}  // namespace platform
