#pragma once
// Plain libcurl used asynchronously, the shape every asynchronous client has: a multi handle on a
// thread of its own runs the transfers, and the caller waits to be told. The benchmarks' floor of
// what a hand-off to a network thread and back costs, without any layer of ours.

#include <curl/curl.h>

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/DispatchSemaphore.hpp"

namespace benchsupport {

class CurlLoop {
public:
    // One GET: its URL, its reply's body (unless dropped), signalled once it is in.
    struct Transfer {
        std::string url;
        bool keepBody = true;
        std::string body;
        platform::DispatchSemaphore done;
    };

    explicit CurlLoop(const platform::HTTPHeaderFields& fields) {
        for (const auto& [name, value] : fields) headers_ = curl_slist_append(headers_, (name + ": " + value).c_str());
        thread_ = std::thread([this] { run(); });
    }
    ~CurlLoop() {
        stopping_ = true;
        curl_multi_wakeup(multi_);
        thread_.join();
        for (CURL* easy : idle_) curl_easy_cleanup(easy);
        curl_multi_cleanup(multi_);
        curl_slist_free_all(headers_);
    }
    CurlLoop(const CurlLoop&) = delete;
    CurlLoop& operator=(const CurlLoop&) = delete;

    // Returns once the transfer is in.
    void request(Transfer& transfer) {
        start({&transfer});
        transfer.done.wait();
    }

    // The bodies, in the order of the URLs; the transfers run side by side.
    std::vector<std::string> getAll(const std::vector<std::string>& urls) {
        std::deque<Transfer> transfers(urls.size());
        std::vector<Transfer*> batch;
        for (std::size_t i = 0; i < urls.size(); ++i) {
            transfers[i].url = urls[i];
            batch.push_back(&transfers[i]);
        }
        start(batch);
        std::vector<std::string> bodies;
        bodies.reserve(urls.size());
        for (Transfer& transfer : transfers) {
            transfer.done.wait();
            bodies.push_back(std::move(transfer.body));
        }
        return bodies;
    }

private:
    static std::size_t keep(char* data, std::size_t size, std::size_t count, void* body) {
        static_cast<std::string*>(body)->append(data, size * count);
        return size * count;
    }
    static std::size_t drop(char*, std::size_t size, std::size_t count, void*) { return size * count; }

    void start(const std::vector<Transfer*>& batch) {
        {
            std::lock_guard lock(mutex_);
            queued_.insert(queued_.end(), batch.begin(), batch.end());
        }
        curl_multi_wakeup(multi_);
    }

    void run() {
        while (!stopping_) {
            std::vector<Transfer*> starting;
            {
                std::lock_guard lock(mutex_);
                starting.swap(queued_);
            }
            for (Transfer* transfer : starting) {
                CURL* easy = idle_.empty() ? curl_easy_init() : idle_.back();
                if (!idle_.empty()) idle_.pop_back();
                curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
                curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers_);
                curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, transfer->keepBody ? keep : drop);
                curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->body);
                curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer);
                curl_multi_add_handle(multi_, easy);
            }
            int running = 0;
            curl_multi_perform(multi_, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
                if (message->msg != CURLMSG_DONE) continue;
                Transfer* transfer = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
                curl_multi_remove_handle(multi_, message->easy_handle);
                idle_.push_back(message->easy_handle);
                transfer->done.signal();
            }
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
    }

    curl_slist* headers_ = nullptr;
    CURLM* multi_ = curl_multi_init();
    std::vector<CURL*> idle_;  // the loop's thread only
    std::mutex mutex_;
    std::vector<Transfer*> queued_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace benchsupport
