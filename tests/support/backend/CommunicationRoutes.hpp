#pragma once
// The in-process back end's communication routes: the list, the unread count and the read,
// flagged and delete changes. Each setter replaces that route's earlier answer.

#include <string>

#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class CommunicationRoutes {
public:
    static constexpr const char* ListPath = "/NUVService/communication";
    static constexpr const char* UnreadCountPath = "/NUVService/communication/unreadcount";
    static constexpr const char* ViewedPath = "/NUVService/communication/viewed";
    static constexpr const char* FlaggedPath = "/NUVService/communication/flagged";
    static constexpr const char* DeletePath = "/NUVService/communication/delete";

    explicit CommunicationRoutes(zova::backend::LocalBackend& backend) : backend_(backend) {}

    void list(zova::backend::BackendReply reply) { backend_.setReply("GET", ListPath, std::move(reply)); }
    void list(const std::string& json) { list(zova::backend::BackendReply::json(json)); }
    void unreadCount(zova::backend::BackendReply reply) { backend_.setReply("GET", UnreadCountPath, std::move(reply)); }
    void unreadCount(int count) {
        unreadCount(zova::backend::BackendReply::json("{\"communicationUnreadCount\":" + std::to_string(count) + "}"));
    }
    // The three change routes answer alike.
    void changes(int status = 200) {
        auto reply = status == 200 ? zova::backend::BackendReply::json("{}")
                                   : zova::backend::BackendReply::json("{\"errorCode\":\"FAILED\"}", status);
        for (const char* path : {ViewedPath, FlaggedPath, DeletePath}) backend_.setReply("PUT", path, reply);
    }

private:
    zova::backend::LocalBackend& backend_;
};

}  // namespace zovatest
