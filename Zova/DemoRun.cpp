#include "Zova/DemoRun.hpp"

#include <functional>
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
#include "Platform/runtime/RunLoop.hpp"
#include "Zova/api/NUVConfigNetworkService.hpp"
#include "Zova/api/NUVLearnerDetailsNetworkService.hpp"
#include "Zova/api/NUVMaintenanceNetworkService.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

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

bool failed(std::ostream& out, const char* step, const std::string& why) {
    out << step << " failed: " << why << "\n";
    return false;
}

}  // namespace

bool DemoRun::run(std::ostream& out, double timeout) {
    auto& configuration = NUVConfiguration::sharedConfiguration();
    out << "Main road against " << NUVNetworkService::baseURL() << ":\n";

    // The launch's sign-in test reads the last sign-in first; that read also runs the reinstall
    // check, which would otherwise erase the auth details the sign-in below stores.
    out << "Launch: last signed-in learner on this device: " << shown(NUVLearnerDetails::lastLoggedInLearnerID())
        << "\n";

    // Before the first configuration download the check address comes from the environment's
    // defaults, which may have none: then nothing is asked and the server counts as available.
    auto checkURL = configuration.valueForKey(NUVMaintenanceNetworkService::MaintenanceCheckURLKey);
    auto inMaintenance = await<bool>(timeout, [](std::function<void(bool)> done) {
        NUVMaintenanceNetworkService::serverMaintananceCheckCompletion(std::move(done));
    });
    if (!inMaintenance) return failed(out, "Maintenance check", "no answer in time");
    if (*inMaintenance) return failed(out, "Maintenance check", "the server is in maintenance");
    out << "Maintenance: the server is available ("
        << (checkURL ? "checked " + shown(checkURL) : std::string("no check address configured yet")) << ")\n";

    using SignOn = platform::KlSignOnProvider::Answer;
    auto signOn = await<SignOn>(timeout, [](std::function<void(SignOn)> done) {
        platform::KlSignOnProvider::shared().signIn(std::nullopt, [done](const SignOn& answer) { done(answer); });
    });
    if (!signOn) return failed(out, "Sign-on", "no answer in time");
    if (!signOn->token) {
        bool noAccount = signOn->errorCode == platform::KlSignOnProvider::NoAccountErrorCode;
        return failed(out, "Sign-on",
                      noAccount ? std::string("no demo account is configured (") +
                                      platform::KlSignOnProvider::DemoAccountTokenSetting + ")"
                                : "the provider answered error " + shown(signOn->errorCode));
    }
    out << "Sign-on: a token for " << shown(signOn->userName) << "\n";

    // The directory sign-in sets up the session, fetches the profile and stores the record.
    StepError error = awaitStep(timeout, [&signOn](std::function<void(StepError)> done) {
        NUVLearnerDetailsNetworkService::fetchLearnerDetails(
            *signOn->token, false, signOn->userName, [done] { done(std::nullopt); },
            [done](const std::optional<platform::Error>& failure) {
                done(failure ? describe(*failure) : "the back end refused the sign-in");
            });
    });
    if (error) return failed(out, "Sign-in", *error);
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

    error = awaitStep(timeout, [](std::function<void(StepError)> done) {
        NUVConfigNetworkService::fetchConfigurationSuccess(
            [done] { done(std::nullopt); }, [done](const platform::Error& failure) { done(describe(failure)); });
    });
    if (error) return failed(out, "Configuration", *error);
    out << "Configuration: stored in " << NUVConfiguration::configurationFilePath() << "\n";
    for (const char* key : {"AUTO_REFRESH_INTERVAL_IN_SECONDS", "UPDATE_REQUIRED",
                            NUVMaintenanceNetworkService::MaintenanceCheckURLKey})
        out << "  " << key << ": " << shown(configuration.valueForKey(key)) << "\n";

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

    error = awaitStep(timeout, [](std::function<void(StepError)> done) {
        NUVLearnerDetailsNetworkService::logoutCompletion([done](const std::optional<platform::Error>& failure) {
            done(failure ? StepError(describe(*failure)) : std::nullopt);
        });
    });
    if (error) return failed(out, "Logout", *error);
    out << "Logged out: the server dropped the auth token\n";
    return true;
}

}  // namespace zova
