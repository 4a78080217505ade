#pragma once
// What the app may do for the reporter. Every operation is optional: the reporter asks
// `provides` before each use, and each operation receives the reporter first.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace zova {

class TarvishAuthToken;
class TarvishReporter;
class TarvishReporterEvent;

class TarvishReporterDelegate {
public:
    enum class Operation {
        NeedsAuthToken,
        RecordedEvent,
        LogMessage,
        CrashReportForPreviousSession,
        UploadRecordedData,
        DidUploadData,
    };
    using TokenCompletion =
        std::function<void(std::shared_ptr<TarvishAuthToken> token, const std::optional<platform::Error>& error)>;

    virtual ~TarvishReporterDelegate() = default;
    virtual bool provides(Operation) const { return false; }

    // App-ID mode, when a request needs a token; on the service queue. Completes on any queue.
    virtual void needsAuthTokenByCompleting(TarvishReporter&, TokenCompletion) {}
    // Every event accepted for recording, before it joins the session.
    virtual void recordedEvent(TarvishReporter&, const TarvishReporterEvent&) {}
    // Every non-empty log line; level 0 debug, 1 info, 2 error.
    virtual void logMessage(TarvishReporter&, const std::string&, unsigned) {}
    // A report for a session that ended abnormally, or none.
    virtual std::optional<std::string> crashReportForPreviousSessionWithID(TarvishReporter&, const std::string&) {
        return std::nullopt;
    }
    // When provided, every batch goes here instead of being uploaded.
    virtual void uploadRecordedData(TarvishReporter&, const platform::Data&) {}
    // After the service accepted a batch the reporter uploaded itself.
    virtual void didUploadData(TarvishReporter&, const platform::Data&) {}
};

}  // namespace zova
