/*
 * Base fixture of the declarative tests, which shows a node in the window and then finds, taps or
 * describes what came of it.
 */
#pragma once
// A hosting controller as the key window's root, the turn run, and the window's description.

#include <memory>
#include <string>

#include "../UITestFixture.hpp"
#include "Platform/ui/declarative/Declarative.hpp"
#include "Platform/ui/declarative/internal/Graph.hpp"
#include "Platform/ui/testing/Describe.hpp"

namespace declarative_test {

class DeclarativeHost : public UITest {
protected:
    // May be called again within a test; the new host then replaces the old one as root.
    std::shared_ptr<platform::declarative::HostingController> show(platform::declarative::Node root) {
        host = std::make_shared<platform::declarative::HostingController>(std::move(root));
        window->setRootViewController(host);
        driver->runUntilIdle();
        return host;
    }
    std::string text() const { return platform::describe(*window); }
    // A running total, so compare two readings and not one.
    static std::uint64_t evaluations() { return platform::declarative::detail::Graph::evaluationCount(); }
    bool tapLabel(const std::string& label) {
        // A missing label gives false, not a tap on null.
        auto view = driver->findByLabel(label);
        return view && driver->tap(view);
    }

    // Null until show() has run.
    std::shared_ptr<platform::declarative::HostingController> host;
};

}  // namespace declarative_test
