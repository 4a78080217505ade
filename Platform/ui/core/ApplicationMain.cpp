/*
 * Runs the application between blocking the two ending signals and restoring the old mask. A
 * watcher thread waits for a signal while the main loop runs, and passes it to the main queue,
 * where the application terminates and the loop stops.
 */
#include "Platform/ui/core/ApplicationMain.hpp"

#include <pthread.h>

#include <atomic>
#include <csignal>
#include <ctime>
#include <string_view>
#include <thread>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"

namespace platform {

std::optional<std::string> launchURLArgument(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i] ? argv[i] : "";
        auto scheme = argument.find("://");
        if (scheme != std::string_view::npos && scheme > 0) return std::string(argument);
    }
    return std::nullopt;
}

int applicationMain(int argc, char** argv, const ApplicationFactory& make) {
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigset_t previous;
    // New threads inherit this mask, so it is set before the factory can start one.
    pthread_sigmask(SIG_BLOCK, &ending, &previous);

    auto application = make ? make() : nullptr;
    if (!application) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return 1;
    }
    Application::setShared(application);
    Application::LaunchOptions options;
    options.url = launchURLArgument(argc, argv);

    // The signal is taken on a thread of its own and handed to the main thread as a terminate.
    std::atomic<bool> finished = false;
    std::thread watcher([&finished, ending] {
        const timespec poll{0, 100'000'000};
        while (!finished) {
            // Gives up after 100 ms to look at `finished` again, so the join below ends soon even
            // when no signal came.
            if (sigtimedwait(&ending, nullptr, &poll) > 0) {
                DispatchQueue::main()->async([] {
                    // Terminates before the stop, while the loop is still running.
                    if (auto running = Application::shared()) running->terminate();
                    RunLoop::main().stop();
                });
                return;
            }
        }
    });

    // Its answer only says whether the launch URL went to openURLInApp.
    (void)application->launch(options);
    RunLoop::main().run();
    finished = true;
    watcher.join();
    Application::setShared(nullptr);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return 0;
}

}  // namespace platform
