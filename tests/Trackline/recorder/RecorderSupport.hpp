#pragma once
// A recorder of its own per test: a private container, the manual clock, and a collection
// endpoint on the local back end, at the service's upload path, that keeps every upload and
// answers as scripted.

#include <chrono>
#include <deque>
#include <future>
#include <thread>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Trackline/files/Environment.hpp"
#include "Trackline/files/UploadConfiguration.hpp"
#include "Trackline/recorder/EventRecorder.hpp"
#include "Trackline/upload/UploadManager.hpp"
#include "tests/Trackline/facade/TestSupport.hpp"
#include "tests/Trackline/support/LogFilesSupport.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace trackline::test {

using zova::backend::BackendReply;
using zova::backend::LocalBackend;

inline BackendReply answer(std::string_view response) {
    return BackendReply::json(R"({"datas":[{"response":)" + std::string(response) + "}]}");
}
inline BackendReply accepted() { return answer(R"([{"statusCode":"10000000"}])"); }

// One upload as the endpoint received it.
struct Upload {
    std::string cookie;
    std::map<std::string, std::string> fields;
    std::string fileName;
    std::vector<ZipEntry> entries;  // the archive as an independent reader sees it
    bool readable = false;
    bool accepted = false;  // answered as taken
    std::string boundary;
};

class CollectionEndpoint {
public:
    CollectionEndpoint() {
        server_.setHandler("POST", Environment::UploadFilesPath, [this](const zova::backend::RecordedRequest& request) {
            std::unique_lock lock(mutex_);
            auto [reply, accepting] = script_.empty() ? std::pair(accepted(), true) : script_.front();
            if (!script_.empty()) script_.pop_front();
            const auto hold = hold_;
            lock.unlock();
            if (hold.valid()) hold.wait();
            lock.lock();
            answered_.emplace_back(request, accepting);
            return reply;
        });
    }
    // Answers wait until the future is ready.
    void holdAnswers(std::shared_future<void> until) {
        std::lock_guard lock(mutex_);
        hold_ = std::move(until);
    }
    std::string url() const { return server_.baseURL() + Environment::UploadFilesPath; }
    // The next unscripted answers take the archive.
    void script(BackendReply reply, bool accepting = false) {
        std::lock_guard lock(mutex_);
        script_.emplace_back(std::move(reply), accepting);
    }
    // Every later answer takes the archive.
    void clearScript() {
        std::lock_guard lock(mutex_);
        script_.clear();
    }
    // In the order they were answered.
    std::vector<Upload> uploads() const {
        std::vector<std::pair<zova::backend::RecordedRequest, bool>> answered;
        {
            std::lock_guard lock(mutex_);
            answered = answered_;
        }
        std::vector<Upload> result;
        for (const auto& [request, accepting] : answered) {
            Upload upload;
            upload.accepted = accepting;
            upload.cookie = request.header("cookie").value_or("");
            // The sender's boundary: each process has its own.
            const auto type = request.header("Content-Type").value_or("");
            const std::string prefix = "multipart/form-data; boundary=";
            upload.boundary = type.starts_with(prefix) ? type.substr(prefix.size()) : "";
            const auto parts = parseMultipart(request.body, upload.boundary);
            if (parts)
                for (const auto& part : *parts) {
                    if (part.name() != "files") {
                        upload.fields[part.name()] = part.body;
                        continue;
                    }
                    const auto disposition = part.header("Content-Disposition");
                    const auto at = disposition.find("filename=\"");
                    if (at != std::string::npos)
                        upload.fileName = disposition.substr(at + 10, disposition.rfind('"') - at - 10);
                    const auto entries = readZip(part.body.data(), part.body.size());
                    upload.readable = entries.has_value();
                    if (entries) upload.entries = *entries;
                }
            result.push_back(std::move(upload));
        }
        return result;
    }
    LocalBackend& server() { return server_; }

private:
    mutable std::mutex mutex_;
    std::deque<std::pair<BackendReply, bool>> script_;
    std::vector<std::pair<zova::backend::RecordedRequest, bool>> answered_;
    std::shared_future<void> hold_;
    LocalBackend server_;  // last: stopped before what its handler uses goes
};

class RecorderTest : public LogFilesTest {
protected:
    void SetUp() override {
        LogFilesTest::SetUp();
        configuration_ = std::make_shared<UploadConfiguration>(1800, 10);
        configuration_->setUploadPath(endpoint_.url());
    }
    void TearDown() override {
        if (recorder_) drain(recorder_->queue());
        recorder_.reset();
        LogFilesTest::TearDown();
    }
    void make(std::shared_ptr<const ApplicationInfo> info = nullptr) {
        recorder_ = EventRecorder::make(configuration_, info ? info : info_, [this] {
            std::lock_guard lock(mutex_);
            ++handlerCalls_;
            return Authentication(userId_, "token-" + userId_, std::nullopt);
        });
    }
    void setUser(std::string userId) {
        std::lock_guard lock(mutex_);
        userId_ = std::move(userId);
    }
    int handlerCalls() {
        std::lock_guard lock(mutex_);
        return handlerCalls_;
    }
    void record(int count, const std::string& prefix = "event-") {
        for (int i = 0; i < count; ++i) {
            const auto line = prefix + std::to_string(++recorded_);
            recorder_->queue()->sync([&] { recorder_->record(line); });
        }
    }
    // Waits, the recorder's queue drained, until the condition holds (false after 10 s).
    template <class Condition>
    bool eventually(Condition condition) {
        for (int i = 0; i < 5000; ++i) {
            drain(recorder_->queue());
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Every upload so far answered and its answer handled.
    bool settled(std::size_t uploads) {
        const bool done = eventually([&] {
            return endpoint_.server().requests().size() >= uploads && recorder_->uploadManager()->uploadsInProgress().empty();
        });
        drain(recorder_->queue());  // an answer being handled as the condition came true
        return done;
    }
    std::string folderText(const std::string& folder) {
        std::string text;
        for (const auto& name : namesIn(folder)) text += name + "=" + readText(folder + "/" + name) + ";";
        return text;
    }

    ManualClock clock_;
    ConsoleCapture console_;
    CollectionEndpoint endpoint_;
    std::shared_ptr<UploadConfiguration> configuration_;
    std::shared_ptr<EventRecorder> recorder_;
    std::mutex mutex_;
    std::string userId_ = "u1";
    int handlerCalls_ = 0;
    int recorded_ = 0;
};

}  // namespace trackline::test
