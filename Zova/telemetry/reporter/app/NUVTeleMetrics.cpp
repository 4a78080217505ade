/*
 * Connects the app to the telemetry reporter through a shared instance, which forwards the app's
 * events and is the delegate the reporter asks for tokens. Enabling builds a configuration from
 * the app's environment and hands it over with the app's identifier. A token request goes to the
 * back end; a usable reply is stored and then passed on, while other outcomes complete with an
 * error. The instance's lock guards the stored token, and a separate process-wide lock guards the
 * event observer.
 */
#include "Zova/telemetry/reporter/app/NUVTeleMetrics.hpp"

#include "Platform/storage/Bundle.hpp"
#include "Zova/api/NUVLearnerDetailsNetworkService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/telemetry/reporter/TarvishAuthToken.hpp"
#include "Zova/telemetry/reporter/TarvishReporter.hpp"
#include "Zova/telemetry/reporter/TarvishReporterConfig.hpp"

namespace zova {

std::shared_ptr<NUVTeleMetrics> NUVTeleMetrics::sharedInstance() {
    static const auto shared = std::make_shared<NUVTeleMetrics>();
    return shared;
}

std::uint64_t NUVTeleMetrics::tarvishEnvironmentFor(const std::optional<std::string>& environment) {
    // An absent environment compares unequal to the text, so it gives 0, as does "prod" in lower
    // case.
    return environment == "PROD" ? 1 : 0;
}

std::shared_ptr<TarvishReporterConfig> NUVTeleMetrics::reporterConfig() {
    auto config = std::make_shared<TarvishReporterConfig>();
    config->setNumberOfEntriesThresholdForUpload(EntriesThreshold);
    config->setSecondsThresholdForUploadingEntries(SecondsThreshold);
    config->setTarvishEnvironment(tarvishEnvironmentFor(NUVCommon::environment()));
    if (auto details = NUVCommon::environmentDetails()) {
        // A missing, non-text or empty host leaves the configuration's own host in place.
        if (const platform::Value* host = details->find(TarvishHostKey); host && host->text() && !host->text()->empty())
            config->setCustomVIP(*host->text());
    }
    return config;
}

void NUVTeleMetrics::enable() {
    const platform::Value* identifier = platform::Bundle::main()->infoDictionary().find(ApplicationIdentifierInfoKey);
    // A missing or non-text identifier is passed as an empty string. The delegate is the shared
    // instance, whichever object this was called on.
    TarvishReporter::sharedInstance().enableTarvishReporterWithTarvishID(
        identifier && identifier->text() ? *identifier->text() : std::string(), reporterConfig(), sharedInstance());
}

void NUVTeleMetrics::disable() {
    TarvishReporter::sharedInstance().disableTarvishReporter();
    std::lock_guard lock(mutex_);
    // This drops only the reference held here; a token already handed out stays alive with its
    // holder.
    tarvishToken_.reset();
}

namespace {

std::mutex& observerMutex() {
    static std::mutex mutex;
    return mutex;
}
NUVTeleMetrics::EventObserver& eventObserver() {
    static NUVTeleMetrics::EventObserver observer;
    return observer;
}

}  // namespace

void NUVTeleMetrics::setEventObserver(EventObserver observer) {
    std::lock_guard lock(observerMutex());
    eventObserver() = std::move(observer);
}

void NUVTeleMetrics::recordEventWithTelemetricsID(std::string telemetricsID, std::string originatingFrom,
                                                  std::optional<std::string> value) {
    EventObserver observer;
    {
        std::lock_guard lock(observerMutex());
        // The observer is copied under the lock and called after its release. It may therefore
        // call setEventObserver itself, which would deadlock on this non-recursive mutex
        // otherwise.
        observer = eventObserver();
    }
    // The observer must run before the forwarding below, which moves the three strings away.
    if (observer) observer(telemetricsID, originatingFrom, value);
    TarvishReporter::sharedInstance().recordEventWithTelemetricsID(std::move(telemetricsID), std::move(originatingFrom),
                                                                   std::move(value));
}

std::shared_ptr<TarvishAuthToken> NUVTeleMetrics::tarvishToken() const {
    std::lock_guard lock(mutex_);
    return tarvishToken_;
}

void NUVTeleMetrics::needsAuthTokenByCompleting(TarvishReporter&, TokenCompletion completion) {
    // The reply arrives later, so the callback holds a shared pointer that keeps this object and
    // its mutex alive until then. This needs the object to be owned by a shared_ptr, as
    // sharedInstance() arranges.
    auto self = shared_from_this();
    NUVLearnerDetailsNetworkService::fetchPdT9Token(
        [self, completion](const std::optional<platform::Value>& reply) {
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            const platform::Value* text = object ? object->find("tarvishT9Token") : nullptr;
            const platform::Value* ttl = object ? object->find("ttlInMilis") : nullptr;
            std::optional<std::uint64_t> milliseconds;
            if (ttl && !ttl->isNull()) {
                // Zero is accepted and a negative lifetime is not. A number that does not read as
                // an integer loses its fraction: 1500.7 becomes 1500. A null or non-numeric
                // lifetime leaves this empty and the reply is refused below.
                if (auto integer = ttl->integerValue(); integer && *integer >= 0) {
                    milliseconds = static_cast<std::uint64_t>(*integer);
                } else if (auto number = ttl->numberValue(); number && *number >= 0) {
                    milliseconds = static_cast<std::uint64_t>(*number);
                }
            }
            if (!text || !text->text() || !milliseconds) {
                completion(nullptr, NUVErrorAdditions::errorWithCode(
                                        -1, std::string("Failed to a get a proper response object from the server")));
                return;
            }
            auto token = std::make_shared<TarvishAuthToken>(*text->text(), *milliseconds);
            {
                // The lock covers only the store, so the completion can call tarvishToken()
                // without deadlocking and already finds the new token there.
                std::lock_guard lock(self->mutex_);
                self->tarvishToken_ = token;
            }
            completion(token, std::nullopt);
        },
        [completion](const platform::Error& error) { completion(nullptr, error); });
}

}  // namespace zova
