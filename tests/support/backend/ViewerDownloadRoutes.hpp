#pragma once
// The in-process back end's files that the content viewer downloads: a file with the name the
// server suggests (Content-Disposition) or none, an error status, a dropped connection, and a
// reply held until the test lets it go (for cancels and time-outs).

#include <string>

#include "tests/support/backend/HoldGate.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class ViewerDownloadRoutes {
public:
    explicit ViewerDownloadRoutes(zova::backend::LocalBackend& backend) : backend_(backend) {}

    // Without a suggested name the reply has no Content-Disposition.
    void serve(const std::string& path, const std::string& bytes, const std::string& suggestedName = "",
               const std::string& contentType = "application/pdf") {
        backend_.setReply("GET", path, reply(bytes, suggestedName, contentType));
    }
    // The reply waits at the gate before anything is written.
    void hold(const std::string& path, const HoldGate& gate, const std::string& bytes,
              const std::string& suggestedName = "") {
        backend_.setHandler("GET", path,
                            gate.holding([answer = reply(bytes, suggestedName, "application/pdf")](
                                             const zova::backend::RecordedRequest&) { return answer; }));
    }
    void refuse(const std::string& path, int status) {
        backend_.setReply("GET", path, zova::backend::BackendReply::text("<html>no</html>", "text/html", status));
    }
    void drop(const std::string& path) {
        zova::backend::BackendReply answer;
        answer.ending = zova::backend::BackendReply::Ending::Drop;
        backend_.setReply("GET", path, std::move(answer));
    }

private:
    static zova::backend::BackendReply reply(const std::string& bytes, const std::string& suggestedName,
                                             const std::string& contentType) {
        auto answer = zova::backend::BackendReply::text(bytes, contentType);
        if (!suggestedName.empty())
            answer.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + suggestedName + "\"");
        return answer;
    }

    zova::backend::LocalBackend& backend_;
};

}  // namespace zovatest
