#pragma once
// What the bridge route tests share: one store on files whose events the metrics manager keeps for
// the test to read, the scripts a page on the scripted engine was given, and the addresses the
// app's engine script makes.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace bridgeworldtest {

// A store of the store's own records and the ones named, the metrics manager storing into a
// background context of it with no uploads taking stored events away, and a count of the events
// announced as stored. The test points its services at the store.
class EventStore {
public:
    using Entities = bool (*)(platform::ManagedObjectModelBuilder&);

    // False when a registration failed (the store opens all the same).
    bool open(std::initializer_list<Entities> entities) {
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        bool registered = zova::registerStoreEntities(builder);
        for (auto add : entities) registered = add(builder) && registered;
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        events_ = store_->persistentContainer()->newBackgroundContext();
        metrics().stopMonitoringEventCreation();
        metrics().setMetricsEventObjectContext(events_);
        stored_ = platform::NotificationCenter::defaultCenter().observe(
            zova::NUVMetricsEventManager::NewMetricsEventsCreatedNotification, nullptr, nullptr,
            [this](const platform::Notification&) { ++storedCount_; });
        return registered;
    }
    // The events' context finished and let go; the store stays for the services to let go of.
    void closeEvents() {
        stored_.reset();
        if (events_) events_->performAndWait([] {});
        metrics().setMetricsEventObjectContext(nullptr);
        events_.reset();
    }
    void close() { store_.reset(); }

    zova::NUVPersistentStore* get() const { return store_.get(); }
    const std::shared_ptr<platform::ManagedObjectContext>& events() const { return events_; }
    int storedCount() const { return storedCount_; }

private:
    static zova::NUVMetricsEventManager& metrics() { return zova::NUVMetricsEventManager::sharedInstance(); }

    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::ManagedObjectContext> events_;
    platform::NotificationCenter::Observation stored_;
    std::atomic<int> storedCount_{0};
};

// The scripts the fixture's page was given, each read once.
class PageScripts {
public:
    PageScripts(platform::ScriptedWebEngine::Installation& engine, const std::shared_ptr<platform::WebView>& web)
        : engine_(engine), web_(web) {}

    // The scripts given since the last read.
    std::vector<std::string> take() {
        std::vector<std::string> scripts;
        const auto* page = engine_->page(*web_);
        if (!page) return scripts;
        for (std::size_t i = read_; i < page->evaluations.size(); ++i) scripts.push_back(page->evaluations[i].script);
        read_ = page->evaluations.size();
        return scripts;
    }
    std::size_t unread() {
        const auto* page = engine_->page(*web_);
        return page ? page->evaluations.size() - read_ : 0;
    }
    // Runs the main loop until count more scripts came (or the wait ends); for none, quiet runs
    // a while to show that none come. settle runs before the last read.
    std::vector<std::string> await(std::size_t count, const std::function<void()>& quiet,
                                   const std::function<void()>& settle) {
        std::vector<std::string> scripts;
        if (count == 0) quiet();
        if (count > 0)
            (void)platform::RunLoop::main().runUntil(
                [&] {
                    for (auto& script : take()) scripts.push_back(std::move(script));
                    return scripts.size() >= count;
                },
                10);
        settle();
        for (auto& script : take()) scripts.push_back(std::move(script));
        return scripts;
    }

private:
    platform::ScriptedWebEngine::Installation& engine_;
    const std::shared_ptr<platform::WebView>& web_;
    std::size_t read_ = 0;
};

// A call on the common road, as the engine script sends it: the payload JSON encoded twice.
inline platform::URL encodedTwice(std::string_view prefix, const std::string& json) {
    using platform::percentEncode;
    using platform::URLCharacterSet;
    auto url = platform::URL::parse("https://content.example" + std::string(prefix) +
                                    percentEncode(percentEncode(json, URLCharacterSet::PathSegment),
                                                  URLCharacterSet::PathSegment));
    EXPECT_TRUE(url) << json;
    return url.value_or(platform::URL());
}
// A call on a road whose whole address is decoded once: the payload encoded once.
inline platform::URL encodedOnce(std::string_view prefix, const std::string& json) {
    auto url = platform::URL::parse("https://content.example" + std::string(prefix) +
                                    platform::percentEncode(json, platform::URLCharacterSet::PathSegment));
    EXPECT_TRUE(url) << json;
    return url.value_or(platform::URL());
}

// The arguments of a reply "name(a, b, ...);" read as one JSON list, so tests compare values and
// not spacing: texts in single quotes read as texts, (null) as null, JSON as it is.
inline std::optional<platform::Value> replyArguments(const std::string& script, const std::string& name) {
    if (script.rfind(name + "(", 0) != 0 || script.size() < name.size() + 3 || script.substr(script.size() - 2) != ");")
        return std::nullopt;
    std::string inner = script.substr(name.size() + 1, script.size() - name.size() - 3);
    std::string json = "[";
    for (std::size_t i = 0; i < inner.size(); ++i) {
        char c = inner[i];
        if (c == '\'') {
            json += '"';
            for (++i; i < inner.size() && inner[i] != '\''; ++i) {
                if (inner[i] == '\\' && i + 1 < inner.size()) {
                    char next = inner[++i];
                    if (next == '\'') json += '\'';
                    else json += std::string("\\") + next;
                } else if (inner[i] == '"') {
                    json += "\\\"";
                } else {
                    json += inner[i];
                }
            }
            json += '"';
        } else if (c == '"') {
            // A JSON text as the writer made it: copied through to its closing quote.
            json += c;
            for (++i; i < inner.size() && inner[i] != '"'; ++i) {
                json += inner[i];
                if (inner[i] == '\\' && i + 1 < inner.size()) json += inner[++i];
            }
            json += '"';
        } else if (inner.compare(i, 6, "(null)") == 0) {
            json += "null";
            i += 5;
        } else {
            json += c;
        }
    }
    json += "]";
    return platform::JSON::parse(json);
}

}  // namespace bridgeworldtest
