/*
 * Sends the application to the background and back, checks that the auto-refresh timer stops and a
 * new one starts, then waits for the foreground launch group to run. An observer registered before
 * the return collects completed requests in a shared, locked record. The list printed at the end
 * is for information: its content does not decide whether the step passes.
 */
#include "Zova/demo/DemoDriver.hpp"

#include <algorithm>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/net/HTTPSessionManager.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"

namespace zova {

bool DemoDriver::returnFromBackground() {
    auto tabs = root();
    if (!tabs) return failed("Background", "no root controller");
    auto application = platform::Application::shared();
    if (!application) return failed("Background", "no application");

    application->suspend();
    // Kept for the comparison after the return, which must find a different timer. Having no timer
    // at this point also passes.
    auto before = tabs->autoRefreshTimer;
    if (before && before->isValid()) return failed("Background", "the auto-refresh timer still runs");
    out_ << "Background: the auto-refresh timer invalidated\n";

    // The requests the launch group makes, as they complete (any thread).
    struct Seen {
        std::mutex mutex;
        std::vector<std::string> paths;
    };
    // Shared with the observer's block, so that a completion arriving late still has a live record
    // to write to.
    auto seen = std::make_shared<Seen>();
    auto watching = platform::NotificationCenter::defaultCenter().observe(
        platform::HTTPSessionManager::TaskDidCompleteNotification, nullptr, nullptr, [seen](const platform::Notification& n) {
            auto response = platform::HTTPURLResponse::fromValue(n.userInfo[platform::HTTPSessionManager::TaskDidCompleteResponseKey]);
            if (!response) return;
            std::string path = response->url.path();
            // The group's own: not the update check of becoming active, the metrics or telemetry.
            const std::string base = "/NUVService";
            if (!path.starts_with(base)) return;
            // For example, a 200 for /NUVService/items is noted as "200 /items".
            path = path.substr(base.size());
            if (path == "/configuration" || path == "/metrics") return;
            std::lock_guard lock(seen->mutex);
            seen->paths.push_back(std::to_string(response->statusCode) + " " + path);
        });

    application->enterForeground();
    application->becomeActive();
    auto after = tabs->autoRefreshTimer;
    if (!after || !after->isValid() || after == before) return failed("Foreground", "no new auto-refresh timer");
    out_ << "Foreground: a new auto-refresh timer every " << static_cast<long>(after->timeInterval()) << " s\n";

    driver_.advance(NUVAppRootViewController::ForegroundTasksDelaySeconds);
    // The flag has to rise before its fall means anything: waiting for false alone could succeed
    // before the group had started.
    if (!waitFor("Foreground launch group", [&tabs] { return tabs->backgroundTasksRunning.load(); })) return false;
    if (!waitFor("Foreground launch group", [&tabs] { return !tabs->backgroundTasksRunning.load(); })) return false;
    std::vector<std::string> paths;
    {
        // Copied under the lock, since another completion may still be adding to the record.
        std::lock_guard lock(seen->mutex);
        paths = seen->paths;
    }
    // Sorted: the concurrent half finishes in any order.
    std::sort(paths.begin(), paths.end());
    // std::unique drops only equal neighbours, so it depends on the sort above. One path with two
    // different status codes keeps both lines.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    out_ << "Foreground launch group ran; its requests:\n";
    for (const auto& line : paths) out_ << "  " << line << "\n";
    return true;
}

}  // namespace zova
