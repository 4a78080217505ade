/*
 * Writes event lines to the current application's log file and starts uploads when a trigger
 * fires. make stores who is recording, then builds the folder, file handler and monitors on a
 * serial queue through setUp. The handler and both monitors share one trigger, triggerUpload,
 * which starts a new log file, resets the count and timer, and queues the upload. The stored
 * application list lets files of earlier applications be uploaded from their own folders. record
 * and triggerUpload do not switch queues themselves, so they must be called on the recorder's
 * queue.
 */
#include "Trackline/recorder/EventRecorder.hpp"

#include "Platform/foundation/KeyedArchive.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Trackline/files/AppFolder.hpp"
#include "Trackline/files/Environment.hpp"
#include "Trackline/files/FileHandler.hpp"
#include "Trackline/files/UploadConfiguration.hpp"
#include "Trackline/recorder/EventCountMonitor.hpp"
#include "Trackline/recorder/FrequencyMonitor.hpp"
#include "Trackline/support/Console.hpp"
#include "Trackline/upload/UploadManager.hpp"

namespace trackline {

namespace {

// The stored list of applications: one archived object holding them in order.
class ApplicationList : public platform::Archivable {
public:
    static constexpr const char* ArchiveClassName = "ApplicationInfoList";

    explicit ApplicationList(std::vector<std::shared_ptr<ApplicationInfo>> applications)
        : applications_(std::move(applications)) {}
    static std::shared_ptr<platform::Archivable> initWithCoder(const platform::KeyedUnarchiver& coder) {
        auto applications = coder.decodeObjects<ApplicationInfo>("applications");
        // Without a readable entry there is no list; applications() then reports an empty one, and
        // the next addApplication stores a new list over it.
        if (!applications) return nullptr;
        return std::make_shared<ApplicationList>(std::move(*applications));
    }
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override {
        coder.encodeObjects("applications", applications_);
    }
    std::vector<std::shared_ptr<ApplicationInfo>>& applications() { return applications_; }

private:
    std::vector<std::shared_ptr<ApplicationInfo>> applications_;
};

// The list is a single value of the defaults, so any change rewrites it in full.
void storeApplications(const std::vector<std::shared_ptr<ApplicationInfo>>& applications) {
    (void)platform::UserDefaults::standard().set(EventRecorder::ApplicationsKey,
                                                 platform::KeyedArchive::archivedData(ApplicationList(applications)));
}

// The list holds shared pointers while its callers have only a reference, so the texts are copied
// into an object of its own.
std::shared_ptr<ApplicationInfo> copyOf(const ApplicationInfo& info) {
    return std::make_shared<ApplicationInfo>(info.appName(), info.appId(), info.bizArea(), info.bizAreaId());
}

}  // namespace

// Null when nothing is stored or the value is not data; make then has no previous application to
// finish.
std::shared_ptr<ApplicationInfo> EventRecorder::currentApplication() {
    const auto stored = platform::UserDefaults::standard().object(CurrentApplicationKey);
    if (!stored || !stored->isData()) return nullptr;
    return platform::KeyedArchive::unarchiveObjectOfClass<ApplicationInfo>(*stored->data());
}

void EventRecorder::setCurrentApplication(const ApplicationInfo& appInfo) {
    (void)platform::UserDefaults::standard().set(CurrentApplicationKey, platform::KeyedArchive::archivedData(appInfo));
}

std::vector<std::shared_ptr<ApplicationInfo>> EventRecorder::applications() {
    const auto stored = platform::UserDefaults::standard().object(ApplicationsKey);
    if (!stored || !stored->isData()) return {};
    const auto list = platform::KeyedArchive::unarchiveObjectOfClass<ApplicationList>(*stored->data());
    return list ? list->applications() : std::vector<std::shared_ptr<ApplicationInfo>>{};
}

// Applications with equal names are the same one. A known name is replaced in place, taking the
// new ids but keeping its position; an unknown one goes to the end.
void EventRecorder::addApplication(const ApplicationInfo& appInfo) {
    auto list = applications();
    auto same = std::find_if(list.begin(), list.end(), [&](const auto& a) { return a->appName() == appInfo.appName(); });
    if (same != list.end())
        *same = copyOf(appInfo);
    else
        list.push_back(copyOf(appInfo));
    storeApplications(list);
}

// Erasing the first match is enough, since addApplication adds no name twice. The list is stored
// even when nothing matched.
void EventRecorder::removeApplication(const ApplicationInfo& appInfo) {
    auto list = applications();
    auto same = std::find_if(list.begin(), list.end(), [&](const auto& a) { return a->appName() == appInfo.appName(); });
    if (same != list.end()) list.erase(same);
    storeApplications(list);
}

// Only takes over its arguments. The rest waits for make and setUp, because their callbacks need
// weak pointers, which exist only once a shared_ptr owns the recorder.
EventRecorder::EventRecorder(std::shared_ptr<UploadConfiguration> configuration,
                             std::shared_ptr<const ApplicationInfo> appInfo,
                             AuthenticationHandler authenticationHandler,
                             std::shared_ptr<const Authentication> credentials)
    : configuration_(std::move(configuration)),
      authenticationHandler_(std::move(authenticationHandler)),
      appInfo_(std::move(appInfo)),
      authenticationInfo_(std::move(credentials)) {}

std::shared_ptr<EventRecorder> EventRecorder::make(std::shared_ptr<UploadConfiguration> configuration,
                                                   std::shared_ptr<const ApplicationInfo> appInfo,
                                                   AuthenticationHandler authenticationHandler,
                                                   platform::URLSessionConfiguration session) {
    // The handler runs before anything is stored, so the defaults are unchanged if it throws.
    auto credentials = std::make_shared<const Authentication>(authenticationHandler());
    auto& defaults = platform::UserDefaults::standard();
    (void)defaults.set(UserKey, platform::Value(credentials->userId()));
    // Must be read before the next line overwrites it; the comparison further down needs the old
    // name.
    const auto previous = currentApplication();
    setCurrentApplication(*appInfo);
    addApplication(*appInfo);

    std::shared_ptr<EventRecorder> recorder(
        new EventRecorder(std::move(configuration), appInfo, std::move(authenticationHandler), std::move(credentials)));
    recorder->queue_ = platform::DispatchQueue::serial("EventRecorder");
    auto path = recorder->configuration_->uploadPath();
    if (!path) path = Trackline::environment()->uploadPath();
    // The recorder holds the manager, so the token callback holds the recorder weakly; a strong
    // pointer would keep both alive forever. The token is looked up at each call and is empty once
    // the recorder is gone.
    recorder->uploadManager_ = UploadManager::make(std::move(path), recorder->queue_, std::move(session),
                                                   [weak = std::weak_ptr<EventRecorder>(recorder)]() -> std::string {
                                                       const auto self = weak.lock();
                                                       return self ? self->authenticationInfo()->authenticationToken()
                                                                   : std::string();
                                                   });
    // sync waits for the setup, so the recorder is not returned without its handler and monitors,
    // and capturing locals by reference is valid.
    recorder->queue_->sync([&] {
        recorder->setUp(appInfo);
        // Last run recorded "A" and this one starts as "B": A's leftover log files are finished
        // first, so that the uploads queued next can include them.
        if (previous && previous->appName() != appInfo->appName()) {
            FileHandler(recorder->configuration_, std::make_shared<AppFolder>(previous), false).finishLeftoverLogFiles();
            recorder->uploadOldApplications();
        }
    });
    return recorder;
}

EventRecorder::~EventRecorder() {
    // Between resets the count lives in memory only, so it is saved for the next launch. The
    // monitor is null if setUp never ran.
    if (eventCountMonitor_) eventCountMonitor_->store();
}

// The returned pointer keeps the old facts alive for the caller even if applicationChanged swaps
// them meanwhile.
std::shared_ptr<const ApplicationInfo> EventRecorder::appInfo() const {
    std::lock_guard lock(mutex_);
    return appInfo_;
}

std::shared_ptr<const Authentication> EventRecorder::authenticationInfo() const {
    std::lock_guard lock(mutex_);
    return authenticationInfo_;
}

// Gives file handlers a test for whether a named file is being uploaded. It holds the manager
// weakly and answers false once that is gone.
FileHandler::UnderWay EventRecorder::underWay() const {
    return [manager = std::weak_ptr<UploadManager>(uploadManager_)](const std::string& name) {
        const auto uploads = manager.lock();
        return uploads && uploads->isInProgress(name);
    };
}

// Replaces the folder, handler and monitors with those of the given application. The count monitor
// comes after the handler, whose continued records it needs, and the triggers are connected before
// the first upload is scheduled.
void EventRecorder::setUp(const std::shared_ptr<const ApplicationInfo>& appInfo) {
    appFolder_ = std::make_shared<AppFolder>(appInfo);
    fileHandler_ = std::make_shared<FileHandler>(configuration_, appFolder_, true, underWay());
    const std::weak_ptr<EventRecorder> weak = weak_from_this();
    // The count is fetched through the recorder at each call, because the count monitor may not
    // exist yet and is replaced by the next setUp.
    frequencyMonitor_ = FrequencyMonitor::make(configuration_->frequency(), queue_, [weak]() -> std::int64_t {
        const auto self = weak.lock();
        return self && self->eventCountMonitor_ ? self->eventCountMonitor_->count() : 0;
    });
    eventCountMonitor_ = std::make_unique<EventCountMonitor>(configuration_->eventsCount());
    // A stored count of 3 with 7 records in the continued file becomes 7; a stored 12 stays 12.
    eventCountMonitor_->raiseTo(fileHandler_->continuedRecords());
    // Weak, because the recorder owns the objects that keep this trigger.
    const auto trigger = [weak] {
        if (const auto self = weak.lock()) self->triggerUpload();
    };
    frequencyMonitor_->setTriggerUpload(trigger);
    fileHandler_->setTriggerUpload(trigger);
    eventCountMonitor_->setTriggerUpload(trigger);
    frequencyMonitor_->scheduleFirstUpload();
}

// Needs setUp to have run. The line is written before it is counted, so the upload that its count
// sets off comes after the write.
void EventRecorder::record(std::string_view line) {
    fileHandler_->write(line);
    eventCountMonitor_->increment();
    eventCountMonitor_->checkCount();
}

void EventRecorder::triggerUpload() {
    // Stops a trigger that fires again while the steps below run. The flag is cleared before the
    // upload is queued, so it does not cover the upload itself.
    if (isUploading_) return;
    isUploading_ = true;
    fileHandler_->startNewLogFile();
    eventCountMonitor_->reset();
    frequencyMonitor_->restartTimer();
    (void)platform::UserDefaults::standard().set(FrequencyMonitor::LastUploadKey,
                                                 platform::Clock::shared().now().timeIntervalSince1970);
    isUploading_ = false;
    // Queued so that the record call behind the trigger can return first. The folder and handler
    // are read when the block runs, not now.
    queue_->async([weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->upload(self->appFolder_, self->fileHandler_);
    });
}

void EventRecorder::applicationChanged(std::shared_ptr<const ApplicationInfo> appInfo) {
    queue_->sync([&] {
        {
            // The lock must end with this block: uploadOldApplication takes the same mutex again
            // through appInfo().
            std::lock_guard lock(mutex_);
            appInfo_ = appInfo;
        }
        // These are still the old application's handler and monitor. Its log file is closed and 0
        // is stored before setUp makes a new monitor, which would otherwise start from the old
        // count.
        fileHandler_->startNewLogFile();
        eventCountMonitor_->reset();
        setCurrentApplication(*appInfo);
        addApplication(*appInfo);
        if (Console::isOn())
            for (const auto& stored : applications()) Console::printPlain(stored->appName());
        setUp(appInfo);
        // Comes after appInfo_ has changed, so the application just left now counts as old and its
        // files are uploaded too.
        uploadOldApplications();
    });
}

void EventRecorder::uploadOldApplications() {
    for (const auto& stored : applications()) uploadOldApplication(stored);
}

// Skips the current application, whose files triggerUpload handles, and names that isSafeName
// rejects, since the name becomes a folder on disk.
void EventRecorder::uploadOldApplication(const std::shared_ptr<ApplicationInfo>& stored) {
    if (stored->appName() == appInfo()->appName() || !AppFolder::isSafeName(stored->appName())) return;
    Console::print("calling upload for old app " + stored->appName());
    auto folder = std::make_shared<AppFolder>(stored);
    auto writer = std::make_shared<FileHandler>(configuration_, folder, false, underWay());
    // The block takes its own folder and writer, because the recorder's members belong to the
    // current application.
    queue_->async([weak = weak_from_this(), folder, writer] {
        if (const auto self = weak.lock()) self->upload(folder, writer);
    });
}

}  // namespace trackline
