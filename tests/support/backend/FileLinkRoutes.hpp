#pragma once
// The in-process back end's files that content pages link to: GET on a path answers the file's
// bytes with the name the server suggests (Content-Disposition), an error status, or a
// connection closed before anything is written.

#include <string>

#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class FileLinkRoutes {
public:
    explicit FileLinkRoutes(zova::backend::LocalBackend& backend) : backend_(backend) {}

    // Without a suggested name the reply has no Content-Disposition.
    void serve(const std::string& path, const std::string& bytes, const std::string& suggestedName = "") {
        auto reply = zova::backend::BackendReply::text(bytes, "application/pdf");
        if (!suggestedName.empty())
            reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + suggestedName + "\"");
        backend_.setReply("GET", path, std::move(reply));
    }
    void refuse(const std::string& path, int status) {
        backend_.setReply("GET", path, zova::backend::BackendReply::text("<html>no</html>", "text/html", status));
    }
    void drop(const std::string& path) {
        zova::backend::BackendReply reply;
        reply.ending = zova::backend::BackendReply::Ending::Drop;
        backend_.setReply("GET", path, std::move(reply));
    }

private:
    zova::backend::LocalBackend& backend_;
};

}  // namespace zovatest
