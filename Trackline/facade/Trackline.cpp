/*
 * Carries a host's logging calls to the recorder and keeps the settings they consult. The
 * text-keyed and dictionary forms narrow down to the EventType form of logJSON, which filters by
 * category, adds the default attributes, prints, and hands the event to recordEvent. Process-wide
 * settings sit in atomics and in Settings under one lock; the upload configuration, handler,
 * ignored titles and recorder sit in State under another. configure and setAppInfo both call
 * updateRecorder, which acts only when both have supplied their part, so their order does not
 * matter.
 */
#include "Trackline/facade/Trackline.hpp"

#include <atomic>
#include <mutex>
#include <shared_mutex>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/UUID.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Trackline/capture/ITLClass.hpp"
#include "Trackline/files/AppFolder.hpp"
#include "Trackline/model/Device.hpp"
#include "Trackline/recorder/EventRecorder.hpp"
#include "Trackline/files/Environment.hpp"
#include "Trackline/files/FileEventFormatter.hpp"
#include "Trackline/model/ApplicationTracking.hpp"
#include "Trackline/files/UploadConfiguration.hpp"
#include "Trackline/support/AttributeMaps.hpp"
#include "Trackline/support/BundleFacts.hpp"
#include "Trackline/support/Bytes.hpp"
#include "Trackline/support/Console.hpp"
#include "Trackline/support/NetworkInterfaces.hpp"

namespace trackline {

namespace {
constexpr std::string_view Banner = "**************************************************";

// Each flag is read and written on its own, so atomics suffice; nothing here orders a change of
// one flag against a change of another.
std::atomic<bool> enabled{true};
std::atomic<bool> swizzled{false};
std::atomic<bool> fileSizeThresholdIgnored{false};

// The settings that are not a single word.
struct Settings {
    std::shared_mutex mutex;
    std::shared_ptr<Environment> environment;
    std::shared_ptr<const ApplicationInfo> appInfo;
    std::optional<std::string> pageParent;
    std::string interfaceName = "en0";
    std::map<ITLClass, std::string> categoryCustomTitles;
};

// Built on the first call, which C++ makes safe between threads, so no caller depends on the order
// in which static objects are initialised.
Settings& settings() {
    static Settings instance;
    return instance;
}

// The field must be a member of settings(), since that is the lock taken. The copy to return is
// made before the lock is released, so the caller never sees a half-written text or map.
template <class T>
T read(const T& field) {
    std::shared_lock lock(settings().mutex);
    return field;
}

// The value arrives as the caller's own copy and is only moved in under the lock. The old value is
// released while the lock is still held.
template <class T>
void write(T& field, T value) {
    std::unique_lock lock(settings().mutex);
    field = std::move(value);
}
}  // namespace

// The first mutex guards every field except updating. Where both are needed, updating is taken
// first, and the first mutex is held only for short reads and assignments.
struct Trackline::State {
    mutable std::shared_mutex mutex;
    std::shared_ptr<UploadConfiguration> uploadConfiguration = UploadConfiguration::defaultConfiguration();
    std::set<std::string, std::less<>> ignoreClasses;
    AuthenticationHandler authenticationHandler;
    std::shared_ptr<EventRecorder> recorder;
    // One recorder is made or switched at a time; held while the host's handler runs, so never
    // taken by a logging call.
    std::mutex updating;
};

Trackline::Trackline() : state_(std::make_unique<State>()) {}

Trackline& Trackline::shared() {
    static Trackline* const instance = new Trackline();  // lives until the process ends
    return *instance;
}

bool Trackline::isEnabled() { return enabled.load(); }
void Trackline::setIsEnabled(bool value) { enabled.store(value); }
bool Trackline::showOutput() { return Console::isOn(); }
void Trackline::setShowOutput(bool show) { Console::setOn(show); }
bool Trackline::isSwizzled() { return swizzled.load(); }
void Trackline::setIsSwizzled(bool value) { swizzled.store(value); }
bool Trackline::ignoreFileSizeThreshold() { return fileSizeThresholdIgnored.load(); }
void Trackline::setIgnoreFileSizeThreshold(bool ignore) { fileSizeThresholdIgnored.store(ignore); }

// The shared lock serves the usual case. It must be released before the exclusive one is taken,
// because a shared_mutex cannot be upgraded. The second test is needed since another thread may
// have made the object between the two locks; without it two callers could hold different
// environments. After setEnvironment with null, the next call makes a new one.
std::shared_ptr<Environment> Trackline::environment() {
    auto& s = settings();
    {
        std::shared_lock lock(s.mutex);
        if (s.environment) return s.environment;
    }
    std::unique_lock lock(s.mutex);
    if (!s.environment) s.environment = std::make_shared<Environment>();
    return s.environment;
}

void Trackline::setEnvironment(std::shared_ptr<Environment> environment) { write(settings().environment, std::move(environment)); }
std::shared_ptr<const ApplicationInfo> Trackline::appInfo() { return read(settings().appInfo); }
// The value is stored first because updateRecorder reads it back through appInfo(). A null info is
// stored too, but updateRecorder then returns early and an existing recorder stays as it is.
void Trackline::setAppInfo(std::shared_ptr<const ApplicationInfo> info) {
    write(settings().appInfo, std::move(info));
    shared().updateRecorder();
}
std::optional<std::string> Trackline::pageParent() { return read(settings().pageParent); }
void Trackline::setPageParent(std::optional<std::string> parent) { write(settings().pageParent, std::move(parent)); }
std::string Trackline::interfaceName() { return read(settings().interfaceName); }
void Trackline::setInterfaceName(std::string name) { write(settings().interfaceName, std::move(name)); }

std::map<ITLClass, std::string> Trackline::categoryCustomTitles() { return read(settings().categoryCustomTitles); }
void Trackline::setCategoryCustomTitles(std::map<ITLClass, std::string> titles) {
    write(settings().categoryCustomTitles, std::move(titles));
}
void Trackline::categoryCustomTitles(const TextAttributes& titles) { setCategoryCustomTitles(customTitles(titles)); }

std::shared_ptr<UploadConfiguration> Trackline::uploadConfiguration() const {
    std::shared_lock lock(state_->mutex);
    return state_->uploadConfiguration;
}

// The returned pointer shares ownership, so a caller can go on using the recorder after the lock
// is released.
std::shared_ptr<EventRecorder> Trackline::recorder() const {
    std::shared_lock lock(state_->mutex);
    return state_->recorder;
}

void Trackline::configure(std::shared_ptr<UploadConfiguration> configuration,
                          const std::vector<std::string>& ignoreClasses, AuthenticationHandler authenticationClosure) {
    std::vector<ITLClass> kinds;
    for (const auto& text : ignoreClasses)
        if (const auto kind = itlClass(text)) kinds.push_back(*kind);
    auto& self = shared();
    {
        std::unique_lock lock(self.state_->mutex);
        // The handler is replaced even by an empty one, whereas a null configuration keeps the one
        // already there, at first the default.
        self.state_->authenticationHandler = std::move(authenticationClosure);
        if (configuration) self.state_->uploadConfiguration = std::move(configuration);
    }
    // Called after the block above has released the lock, because updateRecorder takes the same
    // mutex, which is not recursive.
    self.updateRecorder();
    // The titles as they are now: custom titles set later do not change what is ignored.
    std::set<std::string, std::less<>> titles;
    // Events are matched by title, not by kind: two kinds sharing a title make one entry, and
    // events of both are dropped.
    for (const auto kind : kinds) titles.insert(categoryTitle(kind));
    self.setIgnoreClasses(std::move(titles));
}

void Trackline::updateRecorder() {
    // Taken before appInfo is read, so of several callers the last to enter works with the newest
    // application, and a second caller finds the recorder the first one made instead of making
    // another.
    std::lock_guard updating(state_->updating);
    const auto info = appInfo();
    if (!info) return;
    AuthenticationHandler handler;
    std::shared_ptr<UploadConfiguration> configuration;
    std::shared_ptr<EventRecorder> existing;
    {
        // Copies what is needed and lets go of the lock. Logging calls take this mutex in
        // isIgnored and recorder(), so holding it while a recorder is made or switched would stall
        // them.
        std::shared_lock lock(state_->mutex);
        handler = state_->authenticationHandler;
        configuration = state_->uploadConfiguration;
        existing = state_->recorder;
    }
    if (!handler) return;  // configure makes it
    if (!AppFolder::isSafeName(info->appName())) {
        Console::print("No recording for an application whose name is no folder name: " + info->appName());
        return;
    }
    if (!existing) {
        auto made = EventRecorder::make(std::move(configuration), info, std::move(handler));
        std::unique_lock lock(state_->mutex);
        state_->recorder = std::move(made);
        return;
    }
    // Only the name decides: new information with the same appName does not reach the existing
    // recorder here.
    const auto current = EventRecorder::currentApplication();
    if (!current || current->appName() != info->appName()) existing->applicationChanged(info);
}

std::set<std::string, std::less<>> Trackline::ignoreClasses() const {
    std::shared_lock lock(state_->mutex);
    return state_->ignoreClasses;
}

void Trackline::setIgnoreClasses(std::set<std::string, std::less<>> classes) {
    std::unique_lock lock(state_->mutex);
    state_->ignoreClasses = std::move(classes);
}

// Works on its own copy of the recorder pointer, so State's lock is not held while the credentials
// are read.
std::string Trackline::authenticationToken() const {
    const auto current = recorder();
    return current ? current->authenticationInfo()->authenticationToken() : std::string();
}

// An exact comparison of the event's category text with the ignored titles, so case counts. An
// event without a category is never ignored.
bool Trackline::isIgnored(const Attributes& attributes) {
    const auto category = attributes.find(LogAttribute::evtCategory);
    if (category == attributes.end()) return false;
    const auto& self = shared();
    std::shared_lock lock(self.state_->mutex);
    return self.state_->ignoreClasses.contains(category->second);
}

// Tests the category before writing JSON, to spare that work for a dropped event. logJSON tests
// again because hosts can call it directly.
void Trackline::log(EventType type, Attributes attributes, std::optional<platform::Dictionary> customAttributes) {
    if (isIgnored(attributes)) return;
    std::optional<std::string> json;
    if (customAttributes) {
        // Compact; a value JSON cannot hold (a date, say) leaves the event without custom data.
        if (auto text = platform::JSON::write(platform::Value(std::move(*customAttributes)), false))
            json = Bytes::utf8String(std::move(*text));
    }
    logJSON(type, std::move(attributes), std::move(json));
}

void Trackline::log(std::string_view type, Attributes attributes, std::optional<platform::Dictionary> customAttributes) {
    // Set before delegating, so the text survives as the recorded type: with "checkout" the event
    // object is an action, but its "evtType" reads "checkout".
    attributes.insert_or_assign(LogAttribute::evtType, std::string(type));
    log(EventType::action, std::move(attributes), std::move(customAttributes));
}

void Trackline::logJSON(EventType type, Attributes attributes, std::optional<std::string> customJSONAttributes) {
    if (isIgnored(attributes)) return;
    if (customJSONAttributes) {
        auto& json = *customJSONAttributes;
        // Only the first character is looked at; the text is not parsed. {"a":1} becomes
        // [{"a":1}], [1,2] stays as it is, and a text with a space before its bracket is enclosed
        // once more.
        if (!json.starts_with('[')) json = "[" + json + "]";
        attributes.insert_or_assign(LogAttribute::custom, std::move(json));
    }
    // Stands after the custom data is added, so an event with custom data alone goes on, while one
    // with neither attributes nor custom data ends here.
    if (attributes.empty()) return;
    auto completed = defaultEventAttributes();
    // The caller's values win over the defaults: an "evtId" given by the caller replaces the
    // generated one.
    for (auto& [key, value] : attributes) completed.insert_or_assign(key, std::move(value));
    // Fills in the type only where none is present, which keeps a caller's own "evtType" and the
    // one set by the text overloads.
    completed.try_emplace(LogAttribute::evtType, rawValue(type));
    // Must come before the next line, which moves the map away. It also lets events show in the
    // console when recording is off or not configured.
    printEvent(completed, {});
    shared().recordEvent(Event{type, std::move(completed)});
}

void Trackline::logJSON(std::string_view type, Attributes attributes, std::optional<std::string> customJSONAttributes) {
    attributes.insert_or_assign(LogAttribute::evtType, std::string(type));
    logJSON(EventType::action, std::move(attributes), std::move(customJSONAttributes));
}

void Trackline::logEvent(std::string_view type, const TextAttributes& attributes,
                         std::optional<platform::Dictionary> customAttributes) {
    log(type, logAttributeKeyed(attributes), std::move(customAttributes));
}

void Trackline::logEvent(EventType type, const TextAttributes& attributes,
                         std::optional<platform::Dictionary> customAttributes) {
    log(type, logAttributeKeyed(attributes), std::move(customAttributes));
}

void Trackline::logJSONEvent(std::string_view type, const TextAttributes& attributes,
                             std::optional<std::string> customJSONAttributes) {
    logJSON(type, logAttributeKeyed(attributes), std::move(customJSONAttributes));
}

void Trackline::logJSONEvent(EventType type, const TextAttributes& attributes,
                             std::optional<std::string> customJSONAttributes) {
    logJSON(type, logAttributeKeyed(attributes), std::move(customJSONAttributes));
}

void Trackline::printEvent(const Attributes& event, const platform::Dictionary& custom) {
    if (!Console::isOn()) return;
    const auto info = appInfo();
    // Without application information the attributes are not shown, only the custom dictionary.
    // logJSON passes an empty one, since its custom data already sits among the attributes.
    if (event.empty() || !info) {
        Console::print(platform::JSON::write(platform::Value(custom), false).value_or("{}"));
        return;
    }
    // Later layers replace earlier ones: device attributes, then the event's own values, then the
    // application's name, which overrides both the bundle's name and one given by the caller.
    auto printed = deviceAttributes();
    for (const auto& [key, value] : event) printed.insert_or_assign(key, value);
    printed.insert_or_assign(LogAttribute::appName, info->appName());
    Console::print(Banner);
    for (const auto& [key, value] : printed) Console::print(std::string(rawValue(key)) + ": " + value);
    Console::print(Banner);
}

void Trackline::recordEvent(const Event& event) const {
    if (!isEnabled()) return;
    // Not configured: the event ends here, before the record that nothing would take is made
    // (making it changes nothing else).
    const auto current = recorder();
    if (!current) return;
    const auto line = FileEventFormatter().format(event);
    if (!line) return;
    const auto& queue = current->queue();
    // A synchronous call to the queue one is already running on would wait for itself forever, so
    // code on the recorder's queue writes directly. Elsewhere sync blocks until the record is
    // written, which is also why the lambda may capture locals by reference.
    if (queue->isCurrent())
        current->record(*line);
    else
        queue->sync([&] { current->record(*line); });
}

Attributes defaultEventAttributes() {
    Attributes attributes;
    attributes.emplace(LogAttribute::evtLclTimestamp, platform::Clock::shared().now().description());
    attributes.emplace(LogAttribute::evtId, platform::UUID().uuidString());
    attributes.emplace(LogAttribute::screenTitle, currentPageTitle().value_or(""));
    attributes.emplace(LogAttribute::window, Trackline::pageParent().value_or("Movos"));
    return attributes;
}

Attributes deviceAttributes() {
    const auto& details = Device::current();
    const auto version = Device::systemVersion();
    return {
        {LogAttribute::appName, bundleName()},
        {LogAttribute::userAgent, details.modelIdentifier() + "/Movos/" +
                                      details.osVersionText(version.major, version.minor, version.patch) + "/" +
                                      bundleShortVersion() + "/" + bundleVersion()},
        {LogAttribute::deviceScrnDim, details.screenDimension()},
        {LogAttribute::userIpAddress, deviceIPAddress()},
    };
}

std::string deviceIPAddress() {
    const auto name = Trackline::interfaceName();
    std::string kept;
    // Runs through the whole list without stopping at a match. With en0 listed first and third,
    // the third entry's address is returned; with no match the result is empty.
    for (auto& entry : interfaceAddresses())
        if (entry.name == name) kept = std::move(entry.address);
    return kept;
}

}  // namespace trackline
