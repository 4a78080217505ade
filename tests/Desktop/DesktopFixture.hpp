#pragma once
// GTK started once for the process, the WebKitGTK engine installed for each test, a web view in
// the key window, and a package folder made for the test: an index with a marker, an iframe, a
// script through a "shared" link, and files outside the folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Platform/gtk/Gtk.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/web/webkitgtk/WebKitEngine.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"

namespace zovatest {

// The scripted fixture's web view, made on the real engine (installed over the scripted one,
// which comes back after the test).
class DesktopWebTest : public WebTest {
protected:
    void SetUp() override {
        platform::Error error;
        ASSERT_TRUE(platform::Gtk::start(&error)) << error.localizedDescription();
        ASSERT_TRUE(platform::WebKitEngine::install(&error)) << error.localizedDescription();
        root = container.path() + "/fixture";
        writePackage();
        WebTest::SetUp();
    }

    static void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
    }
    void writePackage() {
        write(root + "/sharedContent/lib.js", "window.sharedLoaded = true;");
        write(root + "/outside.js", "window.outsideLoaded = true;");
        write(root + "/outside.html",
              "<html><body><script>window.webkit.messageHandlers.log.postMessage('outside frame loaded');</script></body></html>");
        std::filesystem::create_directories(root + "/pkg");
        std::filesystem::create_directory_symlink(root + "/sharedContent", root + "/pkg/shared");
        write(root + "/pkg/inner.html", R"(<html><body><a id="l" href="https://example.invalid/from-frame">x</a>
<script>
window.addEventListener('message', function(e) {
  if (e.data === 'click') document.getElementById('l').click();
  if (e.data === 'post') {
    window.webkit.messageHandlers.api.postMessage('frame api');
    window.webkit.messageHandlers.log.postMessage({sawUserScripts: typeof window.order !== 'undefined'});
  }
});
</script></body></html>)");
        write(root + "/pkg/index.html", R"(<html><head><title>Index</title><style>body{margin:0} #block{position:absolute;left:20px;top:40px;width:100px;height:50px;background:rgb(255,0,0)}</style>
<script>window.order = window.order || []; window.order.push('page');</script>
<script src="shared/lib.js"></script><script src="../outside.js"></script></head>
<body><div id="marker">index</div><div id="block"></div>
<a id="mainLink" href="https://example.invalid/main-link">main</a>
<a id="blankLink" target="_blank" href="https://example.invalid/blank">blank</a>
<form id="form" action="https://example.invalid/form" method="get"><input name="q" value="1"></form>
<iframe id="inner" src="inner.html"></iframe><iframe id="outsideFrame" src="../outside.html"></iframe>
<div style="height:3000px"></div></body></html>)");
        write(root + "/pkg/tall.html", R"(<html><body style="margin:0"><div style="height:4000px">tall</div></body></html>)");
    }
    platform::URL file(const std::string& relative) const { return platform::URL::fileURL(root + "/" + relative); }
    platform::URL folder() const { return platform::URL::fileURL(root + "/pkg/", true); }

    // Runs the loop (GLib's dispatches included) until the condition holds, 10 s at most.
    static bool waitFor(const std::function<bool()>& condition, double seconds = 10) {
        return platform::RunLoop::main().runUntil(condition, seconds);
    }
    bool lineSeen(const std::string& line) const {
        return std::find(delegate->lines.begin(), delegate->lines.end(), line) != delegate->lines.end();
    }
    // Loads a package file and waits for its finish.
    std::shared_ptr<platform::Navigation> loadPage(const std::string& relative = "pkg/index.html") {
        auto navigation = web->loadFile(file(relative), folder());
        EXPECT_TRUE(waitFor([&] { return lineSeen("finish " + std::to_string(navigation->id())); }))
            << testing::PrintToString(delegate->lines);
        return navigation;
    }
    struct Outcome {
        bool done = false;
        std::optional<platform::Value> result;
        std::optional<platform::Error> error;
    };
    Outcome evaluate(const std::string& script) {
        auto outcome = std::make_shared<Outcome>();
        web->evaluate(script, [outcome](auto result, auto error) {
            outcome->done = true;
            outcome->result = std::move(result);
            outcome->error = std::move(error);
        });
        EXPECT_TRUE(waitFor([&] { return outcome->done; })) << script;
        return *outcome;
    }
    std::string text(const std::string& script) {
        auto outcome = evaluate(script);
        return outcome.result && outcome.result->textValue() ? *outcome.result->textValue() : "<none>";
    }

    std::string root;
};

}  // namespace zovatest
