/*
 * Answers messages given as text, a class name or receiver plus a selector, by calling the
 * matching C++ function. send() picks a class's table and runs the handler stored under the
 * selector; sendTo() finds the receiver's type and compares selectors in that type's function.
 * Both unpack their arguments through required() and optional(), which check types at run time.
 * The result has two levels: no value means the message was refused (unknown class, selector or
 * receiver, or unfit arguments), while an empty any inside a value means it was carried out and
 * had nothing to return.
 */
#include "Trackline/facade/ObjectRuntime.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Platform/foundation/KeyedArchive.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Trackline/model/ApplicationInfo.hpp"
#include "Trackline/files/Environment.hpp"
#include "Trackline/files/UploadConfiguration.hpp"

namespace trackline::ObjectRuntime {

namespace {

using Answer = std::optional<std::any>;
// The answer of a message without result.
Answer answered() { return std::any{}; }

// A required argument of exactly this type.
template <class T>
std::optional<T> required(const Arguments& arguments, std::size_t i) {
    // A missing argument is refused like one of the wrong type; callers see no value either way.
    if (i >= arguments.size()) return std::nullopt;
    // any_cast matches the stored type exactly, without conversions: an any holding a string
    // literal is a const char*, not a std::string, and is refused.
    if (const T* value = std::any_cast<T>(&arguments[i])) return *value;
    // The one widening allowed: a plain integer literal such as 5 is stored as int, so it is
    // accepted where an int64 is wanted.
    if constexpr (std::is_same_v<T, std::int64_t>)
        if (const int* value = std::any_cast<int>(&arguments[i])) return *value;
    return std::nullopt;
}

// An optional argument: an empty any (or a missing trailing one) is none; another type is refused.
template <class T>
std::optional<std::optional<T>> optional(const Arguments& arguments, std::size_t i) {
    // The outer optional says whether the argument was acceptable, the inner one whether it was
    // given. With T as std::string, an empty any gives a filled outer around an empty inner, "x"
    // fills both, and the number 3 leaves the outer empty, which callers test for as a refusal.
    if (i >= arguments.size() || !arguments[i].has_value()) return std::optional<T>{};
    if (auto value = required<T>(arguments, i)) return std::optional<T>(std::move(*value));
    return std::nullopt;
}

// Turns an absent result into an empty any, so that the message still counts as answered.
template <class T>
std::any orEmpty(const std::optional<T>& value) {
    return value ? std::any(*value) : std::any{};
}

using Handler = std::function<Answer(const Arguments&)>;
using Table = std::map<std::string, Handler, std::less<>>;

// Log is a function pointer type and Custom the type of the third argument, a dictionary or JSON
// text. That third argument may be left out, but one of another type refuses the whole message and
// nothing is logged.
template <class Log, class Custom>
Handler logByText(Log log) {
    return [log](const Arguments& a) -> Answer {
        auto type = required<std::string>(a, 0);
        auto attributes = required<TextAttributes>(a, 1);
        auto custom = optional<Custom>(a, 2);
        if (!type || !attributes || !custom) return std::nullopt;
        log(*type, *attributes, std::move(*custom));
        return answered();
    };
}

// Like logByText, with the event type given as a number.
template <class Log, class Custom>
Handler logByNumber(Log log) {
    return [log](const Arguments& a) -> Answer {
        auto number = required<std::int64_t>(a, 0);
        auto attributes = required<TextAttributes>(a, 1);
        auto custom = optional<Custom>(a, 2);
        if (!number || !attributes || !custom) return std::nullopt;
        // A number that stands for no event type logs nothing, yet the message is still answered;
        // unfit arguments were already refused above.
        if (auto type = eventType(*number)) log(*type, *attributes, std::move(*custom));
        return answered();
    };
}

// Wraps a static setter. The argument must hold a real bool: an int 1 is refused, since required()
// widens to int64 alone.
Handler boolSetting(void (*set)(bool)) {
    return [set](const Arguments& a) -> Answer {
        auto value = required<bool>(a, 0);
        if (!value) return std::nullopt;
        set(*value);
        return answered();
    };
}

// Ignores its arguments, so surplus ones do not refuse the message. An empty any from get still
// becomes an answer, not a refusal.
Handler getter(std::function<std::any()> get) {
    return [get = std::move(get)](const Arguments&) -> Answer { return get(); };
}

// The table is built on the first call and kept for the life of the process. The log entries spell
// out their function pointer types because logEvent and logJSONEvent are overloaded on text and
// EventType, and the address alone would not say which is meant. "shared" wraps the singleton in a
// shared_ptr that aliases an empty owner: it points at the object, so sendTo() accepts it as a
// receiver, but releasing it destroys nothing.
const Table& tracklineClass() {
    static const Table table = {
        {"logEventWithType:attributes:customAttributes:",
         logByText<void (*)(std::string_view, const TextAttributes&, std::optional<platform::Dictionary>),
                   platform::Dictionary>(&Trackline::logEvent)},
        {"logEvent:attributes:customAttributes:",
         logByNumber<void (*)(EventType, const TextAttributes&, std::optional<platform::Dictionary>),
                     platform::Dictionary>(&Trackline::logEvent)},
        {"logJSONEventWithType:attributes:customJSONAttributes:",
         logByText<void (*)(std::string_view, const TextAttributes&, std::optional<std::string>), std::string>(
             &Trackline::logJSONEvent)},
        {"logJSONEvent:attributes:customJSONAttributes:",
         logByNumber<void (*)(EventType, const TextAttributes&, std::optional<std::string>), std::string>(
             &Trackline::logJSONEvent)},
        {"shared", getter([] { return std::any(std::shared_ptr<Trackline>(std::shared_ptr<void>(), &Trackline::shared())); })},
        {"isEnabled", getter([] { return std::any(Trackline::isEnabled()); })},
        {"setIsEnabled:", boolSetting(&Trackline::setIsEnabled)},
        {"showOutput", getter([] { return std::any(Trackline::showOutput()); })},
        {"setShowOutput:", boolSetting(&Trackline::setShowOutput)},
        {"consoleOutput", getter([] { return std::any(Trackline::consoleOutput()); })},
        {"setConsoleOutput:", boolSetting(&Trackline::setConsoleOutput)},
        {"isSwizzled", getter([] { return std::any(Trackline::isSwizzled()); })},
        {"setIsSwizzled:", boolSetting(&Trackline::setIsSwizzled)},
        {"ignoreFileSizeThreshold", getter([] { return std::any(Trackline::ignoreFileSizeThreshold()); })},
        {"setIgnoreFileSizeThreshold:", boolSetting(&Trackline::setIgnoreFileSizeThreshold)},
        {"environment", getter([] { return std::any(Trackline::environment()); })},
        {"setEnvironment:",
         [](const Arguments& a) -> Answer {
             auto environment = required<std::shared_ptr<Environment>>(a, 0);
             // The first test covers a missing or mistyped argument, the second a null pointer of
             // the right type.
             if (!environment || !*environment) return std::nullopt;
             Trackline::setEnvironment(std::move(*environment));
             return answered();
         }},
        {"appInfo", getter([]() -> std::any {
             // A null pointer is answered as an empty any, so the caller need not look inside a
             // shared_ptr to learn that there is none.
             auto info = Trackline::appInfo();
             return info ? std::any(info) : std::any{};
         })},
        {"setAppInfo:",
         [](const Arguments& a) -> Answer {
             // An absent argument lands here too and sets a null info, so an empty any clears the
             // setting.
             if (auto info = optional<std::shared_ptr<const ApplicationInfo>>(a, 0)) {
                 Trackline::setAppInfo(info->value_or(nullptr));
                 return answered();
             }
             // A shared_ptr to non-const is a different type to any_cast, so the attempt above
             // refuses it and it needs this second one.
             if (auto info = required<std::shared_ptr<ApplicationInfo>>(a, 0)) {
                 Trackline::setAppInfo(std::move(*info));
                 return answered();
             }
             return std::nullopt;
         }},
        {"configure:ignoreClasses:authenticationClosure:",
         [](const Arguments& a) -> Answer {
             auto configuration = required<std::shared_ptr<UploadConfiguration>>(a, 0);
             auto ignore = required<std::vector<std::string>>(a, 1);
             auto handler = required<Trackline::AuthenticationHandler>(a, 2);
             // Nothing is configured unless every argument fits. The handler must be stored as an
             // AuthenticationHandler, not as a bare lambda, and must not be empty.
             if (!configuration || !*configuration || !ignore || !handler || !*handler) return std::nullopt;
             Trackline::configure(std::move(*configuration), *ignore, std::move(*handler));
             return answered();
         }},
        {"categoryCustomTitles:",
         [](const Arguments& a) -> Answer {
             auto titles = required<TextAttributes>(a, 0);
             if (!titles) return std::nullopt;
             Trackline::categoryCustomTitles(*titles);
             return answered();
         }},
        {"pageParent", getter([] { return orEmpty(Trackline::pageParent()); })},
        {"setPageParent:",
         [](const Arguments& a) -> Answer {
             // An empty any or no argument passes on none; text passes on that text, and another
             // type is refused without touching the setting.
             auto parent = optional<std::string>(a, 0);
             if (!parent) return std::nullopt;
             Trackline::setPageParent(std::move(*parent));
             return answered();
         }},
    };
    return table;
}

// Both entries create an object, so they are sent to the class through send(); the selectors for
// an existing object are in toApplicationInfo().
const Table& applicationInfoClass() {
    static const Table table = {
        {"initWithAppName:appId:bizArea:bizAreaId:",
         [](const Arguments& a) -> Answer {
             // The name alone may be absent, but as the first argument it still needs its place:
             // pass an empty any there, or the id would be read as the name.
             auto name = optional<std::string>(a, 0);
             auto id = required<std::string>(a, 1);
             auto area = required<std::string>(a, 2);
             auto areaId = required<std::string>(a, 3);
             if (!name || !id || !area || !areaId) return std::nullopt;
             return std::any(std::make_shared<ApplicationInfo>(std::move(*name), std::move(*id), std::move(*area),
                                                               std::move(*areaId)));
         }},
        {"initWithCoder:",
         [](const Arguments& a) -> Answer {
             // The any must hold a pointer to const; a plain KeyedUnarchiver* is another type and
             // is refused.
             auto coder = required<const platform::KeyedUnarchiver*>(a, 0);
             if (!coder || !*coder) return std::nullopt;
             // An archive that yields no object is still an answered message with an empty result,
             // unlike a null coder, which is refused.
             auto info = ApplicationInfo::initWithCoder(**coder);
             return info ? std::any(info) : std::any{};
         }},
    };
    return table;
}

const Table& authenticationClass() {
    static const Table table = {
        {"initWithUserId:authenticationToken:userLogOnTime:",
         [](const Arguments& a) -> Answer {
             auto user = required<std::string>(a, 0);
             auto token = required<std::string>(a, 1);
             // The log-on time comes last, so it may be left out altogether as well as passed as
             // an empty any.
             auto time = optional<std::string>(a, 2);
             if (!user || !token || !time) return std::nullopt;
             return std::any(std::make_shared<Authentication>(std::move(*user), std::move(*token), std::move(*time)));
         }},
    };
    return table;
}

const Table& uploadConfigurationClass() {
    static const Table table = {
        {"initWithSeconds:eventsCount:",
         [](const Arguments& a) -> Answer {
             // Both numbers may be int or int64. Their range is not checked here; they go to the
             // constructor as given.
             auto seconds = required<std::int64_t>(a, 0);
             auto count = required<std::int64_t>(a, 1);
             if (!seconds || !count) return std::nullopt;
             return std::any(std::make_shared<UploadConfiguration>(*seconds, *count));
         }},
        {"defaultConfiguration", getter([] { return std::any(UploadConfiguration::defaultConfiguration()); })},
        {"uploadPath", getter([] { return std::any(UploadConfiguration::testUploadPath()); })},
    };
    return table;
}

const Table& environmentClass() {
    static const Table table = {
        {"init", getter([] { return std::any(std::make_shared<Environment>()); })},
    };
    return table;
}

// Names match exactly, case included. A new class needs its table listed here, and a branch in
// sendTo() if its objects are to receive messages.
const Table* classTable(std::string_view className) {
    if (className == "Trackline") return &tracklineClass();
    if (className == "ApplicationInfo") return &applicationInfoClass();
    if (className == "Authentication") return &authenticationClass();
    if (className == "UploadConfiguration") return &uploadConfigurationClass();
    if (className == "Environment") return &environmentClass();
    return nullptr;
}

// Gives null both for a receiver of another type and for a null pointer of the right type, so
// sendTo() goes on to its next test in either case. The returned copy shares ownership with the
// receiver's pointer.
template <class T>
std::shared_ptr<T> object(const std::any& receiver) {
    if (const auto* held = std::any_cast<std::shared_ptr<T>>(&receiver)) return *held;
    return nullptr;
}

Answer toTrackline(const Trackline& trackline, std::string_view selector) {
    if (selector == "authenticationToken") return std::any(trackline.authenticationToken());
    return std::nullopt;
}

Answer toApplicationInfo(const ApplicationInfo& info, std::string_view selector, const Arguments& a) {
    if (selector == "appName") return std::any(info.appName());
    if (selector == "appId") return std::any(info.appId());
    if (selector == "bizArea") return std::any(info.bizArea());
    if (selector == "bizAreaId") return std::any(info.bizAreaId());
    if (selector == "encodeWithCoder:") {
        // The archiver is passed as a plain pointer and stays the caller's; null is refused before
        // anything is encoded.
        auto coder = required<platform::KeyedArchiver*>(a, 0);
        if (!coder || !*coder) return std::nullopt;
        info.encodeWithCoder(**coder);
        return answered();
    }
    return std::nullopt;
}

Answer toAuthentication(const Authentication& authentication, std::string_view selector) {
    if (selector == "userId") return std::any(authentication.userId());
    if (selector == "authenticationToken") return std::any(authentication.authenticationToken());
    if (selector == "userLogOnTime") return orEmpty(authentication.userLogOnTime());
    return std::nullopt;
}

// Takes the configuration by mutable reference because setUploadPath: changes the object the
// receiver shares.
Answer toUploadConfiguration(UploadConfiguration& configuration, std::string_view selector, const Arguments& a) {
    if (selector == "eventsCount") return std::any(configuration.eventsCount());
    if (selector == "uploadPath") return orEmpty(configuration.uploadPath());
    if (selector == "setUploadPath:") {
        // None is a valid path here and is handed on as such, whereas toEnvironment() insists on
        // text for the same selector.
        auto path = optional<std::string>(a, 0);
        if (!path) return std::nullopt;
        configuration.setUploadPath(std::move(*path));
        return answered();
    }
    return std::nullopt;
}

Answer toEnvironment(Environment& environment, std::string_view selector, const Arguments& a) {
    if (selector == "uploadPath") return std::any(environment.uploadPath());
    if (selector == "setUploadPath:") {
        auto path = required<std::string>(a, 0);
        if (!path) return std::nullopt;
        environment.setUploadPath(std::move(*path));
        return answered();
    }
    if (selector == "endpoint") {
        auto endpoint = environment.endpoint();
        // The enumerator goes out as an int64, the type setEndpoint: reads, so an endpoint read
        // from one environment can be sent to another unchanged.
        return endpoint ? std::any(static_cast<std::int64_t>(*endpoint)) : std::any{};
    }
    if (selector == "setEndpoint:") {
        auto raw = required<std::int64_t>(a, 0);
        // Needs the namespace in front, because the variable being declared already hides the
        // function's name. A missing number and one that names no endpoint both end in a refusal,
        // unlike logByNumber(), which answers for an unknown number.
        auto endpoint = raw ? trackline::endpoint(*raw) : std::nullopt;
        if (!endpoint) return std::nullopt;
        environment.setEndpoint(*endpoint);
        return answered();
    }
    return std::nullopt;
}

}  // namespace

// The table's transparent comparison lets find() take the string_view without building a
// std::string. Selectors must match whole, colons included: "setEnvironment" without its colon is
// not found.
std::optional<std::any> send(std::string_view className, std::string_view selector, const Arguments& arguments) {
    const auto* table = classTable(className);
    if (!table) return std::nullopt;
    const auto entry = table->find(selector);
    if (entry == table->end()) return std::nullopt;
    return entry->second(arguments);
}

// Tries the receiver's possible types in turn. A typical exchange sends "shared" to the class
// "Trackline" through send() and passes the any it gets as the receiver here.
std::optional<std::any> sendTo(const std::any& receiver, std::string_view selector, const Arguments& arguments) {
    if (auto trackline = object<Trackline>(receiver)) return toTrackline(*trackline, selector);
    if (auto info = object<ApplicationInfo>(receiver)) return toApplicationInfo(*info, selector, arguments);
    // Info held as pointer to const needs its own test, since any_cast tells the two pointer types
    // apart; both end in the same function, which reads the object through a const reference.
    if (auto info = object<const ApplicationInfo>(receiver)) return toApplicationInfo(*info, selector, arguments);
    if (auto authentication = object<Authentication>(receiver)) return toAuthentication(*authentication, selector);
    if (auto configuration = object<UploadConfiguration>(receiver))
        return toUploadConfiguration(*configuration, selector, arguments);
    if (auto environment = object<Environment>(receiver)) return toEnvironment(*environment, selector, arguments);
    return std::nullopt;
}

}  // namespace trackline::ObjectRuntime
