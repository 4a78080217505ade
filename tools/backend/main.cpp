// The local back end for the demo and for trying the app by hand: serves the demo tenant on
// loopback, on a port the system picks, until interrupted.
//
//   zova-backend [--data DIR] [--port-file PATH] [--request-log PATH]
//
// Standard output starts with three settings lines, ready for the demo to export:
//   ZOVA_LOCAL_BACKEND_PORT=<port>
//   ZOVA_DEMO_ACCOUNT_USER=<the demo learner's user name>
//   ZOVA_DEMO_ACCOUNT_TOKEN=<the demo account's sign-on token>
// With --port-file the port is also written to that file once the server listens; with
// --request-log every request it received ("METHOD path", in order) is written there when it stops.

#include <csignal>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "tools/backend/core/LocalBackend.hpp"
#include "tools/backend/DemoTenant.hpp"

int main(int argc, char** argv) {
    std::string dataDirectory = zova::backend::DemoTenant::defaultDataDirectory();
    std::string portFile;
    std::string requestLog;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--data" && i + 1 < argc) {
            dataDirectory = argv[++i];
        } else if (argument == "--port-file" && i + 1 < argc) {
            portFile = argv[++i];
        } else if (argument == "--request-log" && i + 1 < argc) {
            requestLog = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--data DIR] [--port-file PATH] [--request-log PATH]\n", argv[0]);
            return 2;
        }
    }
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before the server's threads start, so only sigwait below receives them.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        zova::backend::DemoTenant tenant(dataDirectory);
        zova::backend::LocalBackend backend;
        tenant.install(backend);
        std::printf("ZOVA_LOCAL_BACKEND_PORT=%d\nZOVA_DEMO_ACCOUNT_USER=%s\nZOVA_DEMO_ACCOUNT_TOKEN=%s\n", backend.port(),
                    tenant.userName().c_str(), tenant.accountToken().c_str());
        std::fflush(stdout);
        if (!portFile.empty()) std::ofstream(portFile) << backend.port() << "\n";
        int received = 0;
        sigwait(&signals, &received);
        backend.stop();
        if (!requestLog.empty()) {
            std::ofstream log(requestLog);
            for (const auto& request : backend.requests()) log << request.method << ' ' << request.path << '\n';
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zova-backend: %s\n", error.what());
        return 1;
    }
    return 0;
}
