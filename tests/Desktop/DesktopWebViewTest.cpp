/*
 * Exercises the desktop web view with real pages: which files a load may read, script messages,
 * navigation questions, failed loads, evaluations, scrolling and pictures, and the thread
 * callbacks arrive on. The configuration made here sends script messages into one shared list,
 * while the delegate records navigation as text lines and actions. A test acts, waits until a
 * line, message or flag appears, then compares; the lists only grow, so they are cleared before a
 * step that reads them from the start. To show that something does not happen, a test waits a
 * fixed short time on a condition that is never true.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/layout/ScrollViewDelegate.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Platform/web/JavaScriptText.hpp"
#include "Platform/web/UserContentController.hpp"
#include "tests/Desktop/DesktopFixture.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace {

using platform::MessageScope;
using platform::NavigationPolicy;
using platform::NavigationTarget;
using platform::NavigationType;
using platform::ScriptMessage;
using platform::UserScript;
using platform::Value;
using zovatest::DesktopWebTest;

class DesktopWebViewTest : public DesktopWebTest {
protected:
    // Builds a new configuration on each call, so a test can also use it to make a second view.
    // The handlers capture the fixture, so messages from any such view land in the same list.
    // "api" keeps the default scope, which takes posts from the main frame alone, while "log" is
    // opened to all frames.
    platform::WebViewConfiguration configuration() override {
        platform::WebViewConfiguration made;
        auto controller = made.userContentController;
        // This script creates the array the later ones push to, so it has to run first. The last
        // argument keeps the script to the main frame.
        controller->addUserScript({"window.order = ['start 1'];", UserScript::InjectionTime::AtDocumentStart, true});
        controller->addUserScript({"window.order.push('start 2');", UserScript::InjectionTime::AtDocumentStart, true});
        controller->addUserScript({"window.order.push('end');", UserScript::InjectionTime::AtDocumentEnd, true});
        controller->addMessageHandler("api", [this](const ScriptMessage& m) { messages.push_back(m); });
        controller->addMessageHandler("log", [this](const ScriptMessage& m) { messages.push_back(m); }, MessageScope::AllFrames);
        return made;
    }
    // Holds the posts of both channels in order of arrival; where it matters, a test tells them
    // apart by the channel field.
    std::vector<ScriptMessage> messages;
};

TEST_F(DesktopWebViewTest, AFilePageLoadsItsFolderOnlyAndRunsTheUserScriptsInOrder) {
    auto navigation = loadPage();
    auto n = std::to_string(navigation->id());
    std::vector<std::string> events;
    // Questions are left out because the iframes add their own; what remains is the life of the
    // main navigation, which must be exactly start, commit, finish with one id.
    for (auto& line : delegate->lines)
        if (line.rfind("policy ", 0) != 0) events.push_back(line);
    EXPECT_EQ(events, (std::vector<std::string>{"start " + n, "commit " + n, "finish " + n}));
    // The page's iframes asked as subframes: their own and the one outside the folder.
    ASSERT_GE(delegate->actions.size(), 3u);
    EXPECT_EQ(delegate->actions[0].target, NavigationTarget::MainFrame);
    EXPECT_EQ(delegate->actions[1].target, NavigationTarget::Subframe);
    EXPECT_EQ(web->url()->absoluteString(), file("pkg/index.html").absoluteString());
    EXPECT_EQ(text("document.getElementById('marker').textContent"), "index");
    EXPECT_EQ(web->title(), "Index");
    // "page" is pushed by the page's own script, so the list shows both start scripts, in the
    // order they were added, ahead of the page's code and the end script after it.
    EXPECT_EQ(text("window.order.join(',')"), "start 1,start 2,page,end");
    EXPECT_EQ(evaluate("window.sharedLoaded === true").result, Value(true)) << "a script through the shared link";
    EXPECT_EQ(evaluate("window.outsideLoaded === true").result, Value(false)) << "a script outside the folder";
    // The outside frame would post as it loads.
    waitFor([] { return false; }, 0.2);
    // An absent message can't be waited for, so the fixed wait above gives it time to arrive
    // before the list is searched.
    for (auto& message : messages) EXPECT_NE(message.body, Value("outside frame loaded"));
    // Main frame only: the iframe saw none of the user scripts; and again on the next load.
    evaluate("document.getElementById('inner').contentWindow.postMessage('post', '*')");
    ASSERT_TRUE(waitFor([&] { return !messages.empty(); }));
    // The inner frame reports whether it saw the array of the user scripts. The answer comes
    // through "log", since a subframe's posts on "api" are dropped.
    EXPECT_EQ(messages.back().body, (Value(platform::Dictionary{{"sawUserScripts", Value(false)}})));
    web->reload();
    ASSERT_TRUE(waitFor([&] { return delegate->lines.back().rfind("finish", 0) == 0; }));
    EXPECT_EQ(text("window.order.join(',')"), "start 1,start 2,page,end");
}

TEST_F(DesktopWebViewTest, MessagesFollowTheTableAndCarryFramesThePageCannotForge) {
    loadPage();
    struct Case {
        const char* script;
        Value expected;
    };
    // JavaScript has one number type, so 7.0 is the same as 7 and must arrive as an integer, and
    // -0 arrives as plain 0. Math.pow(2, 53) + 1 can't be held in a double and rounds to
    // 9007199254740992 before it is posted. Both null and undefined become the empty value.
    const Case cases[] = {
        {"7", Value(7)},           {"7.0", Value(7)},     {"7.5", Value(7.5)},
        {"true", Value(true)},     {"-0", Value(0)},      {"Math.pow(2, 53) + 1", Value(std::int64_t{9007199254740992})},
        {"'text'", Value("text")}, {"null", Value()},     {"undefined", Value()},
        {"[1, 'a', {b: [true]}]", Value(platform::Array{Value(1), Value("a"), Value(platform::Dictionary{{"b", Value(platform::Array{Value(true)})}})})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // With the list emptied for each case, messages[0] is the answer to this script and not to
        // the one before.
        messages.clear();
        evaluate(std::string("window.webkit.messageHandlers.api.postMessage(") + c.script + ")");
        ASSERT_TRUE(waitFor([&] { return !messages.empty(); }));
        EXPECT_EQ(messages[0].body, c.expected);
        // The type is compared as well, so an integer that arrives as a double fails whatever ==
        // makes of the two.
        EXPECT_EQ(messages[0].body.type(), c.expected.type());
        EXPECT_TRUE(messages[0].frame.isMainFrame);
        EXPECT_EQ(messages[0].frame.url.absoluteString(), file("pkg/index.html").absoluteString());
    }
    // A cycle or a function throws in the page and nothing arrives: the next post is the first.
    messages.clear();
    // The object contains itself, so it has no finite form to send. The exception thrown by
    // postMessage ends the script and comes back as the evaluation's error.
    auto cycle = evaluate("var o = {}; o.o = o; window.webkit.messageHandlers.api.postMessage(o)");
    ASSERT_TRUE(cycle.error);
    EXPECT_NE(cycle.error->localizedDescription().find("TypeError"), std::string::npos) << cycle.error->localizedDescription();
    auto function = evaluate("window.webkit.messageHandlers.api.postMessage({f: function() {}})");
    ASSERT_TRUE(function.error);
    EXPECT_NE(function.error->localizedDescription().find("function"), std::string::npos) << function.error->localizedDescription();
    evaluate("window.webkit.messageHandlers.api.postMessage('after')");
    ASSERT_TRUE(waitFor([&] { return !messages.empty(); }));
    // Had the cycle or the function got through, it would stand before "after" and the size would
    // be above 1.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].body, Value("after"));
    // The page world has no native handler of ours.
    EXPECT_EQ(text("typeof window.webkit.messageHandlers.zovaBridge"), "undefined");
    // A subframe's posts are marked sub; the main-only channel drops them.
    messages.clear();
    evaluate("document.getElementById('inner').contentWindow.postMessage('post', '*')");
    ASSERT_TRUE(waitFor([&] { return !messages.empty(); }));
    waitFor([] { return false; }, 0.1);
    ASSERT_EQ(messages.size(), 1u);
    // The fixed wait above leaves time for a second entry; a single one on "log" shows that the
    // post on the main-only channel did not arrive.
    EXPECT_EQ(messages[0].channel, "log");
    EXPECT_FALSE(messages[0].frame.isMainFrame);
    EXPECT_EQ(messages[0].frame.url.absoluteString(), file("pkg/inner.html").absoluteString());
}

// Read access without a folder: a file loaded as a request reads itself alone, HTML on a file base
// reads no file; and no file page fetches files, not even its own folder's.
TEST_F(DesktopWebViewTest, PagesReadOnlyWhatTheirLoadAllowsAndNeverFetchFiles) {
    struct Case {
        const char* what;
        // A function and not a finished navigation, because the load must start after the loop has
        // built the fresh view. It reads the web member when called, so it uses the new view.
        std::function<std::shared_ptr<platform::Navigation>()> load;
        bool sharedScript;  // the folder's script through the "shared" link
    };
    // Asks for one script inside the folder and for a script and a frame one level above it, so
    // that the same page shows both what is granted and what is refused.
    const std::string page = R"(<html><head><script src="shared/lib.js"></script><script src="../outside.js"></script></head>
<body><div id="marker">html</div><iframe src="../outside.html"></iframe></body></html>)";
    const Case cases[] = {
        {"a file as a request", [&] { return web->load(platform::URLRequest(file("pkg/index.html"))); }, false},
        {"HTML on a file base", [&] { return web->loadHTML(page, folder()); }, false},
        {"a file with its folder", [&] { return web->loadFile(file("pkg/index.html"), folder()); }, true},
        // Rules are regular expressions: the dot must stay a dot.
        {"a folder whose name has a dot", [&] {
             // The files are written when the case runs, just before the load. The folder's own
             // script must load, while the script and frame one level up must not.
             write(root + "/lesson.v2/index.html", R"(<html><head><script src="lib.js"></script>
<script src="../outside.js"></script></head><body><div id="marker">dotted</div><iframe src="../outside.html"></iframe></body></html>)");
             write(root + "/lesson.v2/lib.js", "window.sharedLoaded = true;");
             return web->loadFile(file("lesson.v2/index.html"), platform::URL::fileURL(root + "/lesson.v2/", true));
         }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh view each time: nothing left from the one before.
        web->removeFromSuperview();
        // The new configuration brings a new content controller with the same scripts and
        // channels, reporting to the same list.
        web = platform::WebView::make({{0, 0}, {375, 600}}, configuration());
        web->setNavigationDelegate(delegate);
        window->addSubview(web);
        messages.clear();
        delegate->lines.clear();
        auto navigation = c.load();
        ASSERT_TRUE(waitFor([&] { return lineSeen("finish " + std::to_string(navigation->id())); }))
            << testing::PrintToString(delegate->lines);
        // The text differs by case ("index", "html" or "dotted"), so it is checked only that the
        // marker can be read.
        EXPECT_NE(text("document.getElementById('marker').textContent"), "<none>") << "the page itself shows";
        EXPECT_EQ(evaluate("window.sharedLoaded === true").result, Value(c.sharedScript));
        EXPECT_EQ(evaluate("window.outsideLoaded === true").result, Value(false));
        // Tries a file beside the page, one above the folder and one by its full file address.
        // Each outcome is posted with its index in front, so a read that succeeds would show as "0
        // read" and a length.
        evaluate(R"(['inner.html', '../outside.html', ')" + file("pkg/inner.html").absoluteString() + R"('].forEach(function(u, i) {
  fetch(u).then(function(r) { return r.text(); }).then(
    function(t) { window.webkit.messageHandlers.api.postMessage(i + ' read ' + t.length); },
    function(e) { window.webkit.messageHandlers.api.postMessage(i + ' refused ' + e.name); });
});)");
        std::vector<std::string> answers;
        ASSERT_TRUE(waitFor([&] {
            // The condition runs many times, so the answers are gathered anew on each pass;
            // otherwise the same message would be counted again.
            answers.clear();
            for (auto& m : messages)
                if (m.channel == "api") answers.push_back(m.body.textValue().value_or("?"));
            return answers.size() == 3;
        })) << answers.size();
        // The three fetches may settle in any order. Sorting by the leading index gives a fixed
        // list to compare.
        std::sort(answers.begin(), answers.end());
        // The frame outside would have posted as it loaded, before the page finished.
        for (auto& m : messages) EXPECT_NE(m.body, Value("outside frame loaded"));
        EXPECT_EQ(answers, (std::vector<std::string>{"0 refused TypeError", "1 refused TypeError", "2 refused TypeError"}));
    }
}

// A frame of another origin tries to pass for the main frame: through the parent's handlers, by
// handing a crafted record over itself, by redefining what our world reads. Every message it gets
// through says sub, its own address and origin; the main-only channel drops them.
TEST_F(DesktopWebViewTest, AFrameCannotForgeItsFrameFacts) {
    zova::backend::LocalBackend backend;
    const auto port = platform::URL::parse(backend.baseURL())->port().value_or(0);
    // The frame uses the backend's port under the name localhost, while the main page is loaded
    // from the base URL. A different host makes a different origin, even with the same server
    // behind both.
    const std::string frameAddress = "http://localhost:" + std::to_string(port) + "/frame";
    backend.setHandler("GET", "/main", [frameAddress](const zova::backend::RecordedRequest&) {
        return zova::backend::BackendReply::text("<html><body><iframe id='f' src='" + frameAddress + "'></iframe></body></html>",
                                                 "text/html");
    });
    backend.setHandler("GET", "/frame", [](const zova::backend::RecordedRequest&) {
        // The script waits for a message event, then makes its attempts in a fixed order and posts
        // "done" last. The attempts to redefine top and location are wrapped in try, because
        // browsers refuse to redefine these properties and the exception would stop the rest.
        return zova::backend::BackendReply::text(R"(<html><body><script>
var log = window.webkit.messageHandlers.log;
function forge(channel, body) {
  var root = document.documentElement;
  root.setAttribute('data-zova-channel', channel);
  root.setAttribute('data-zova-body', JSON.stringify(body));
  root.setAttribute('data-zova-main', 'true');
  root.setAttribute('data-zova-frameURL', 'http://127.0.0.1/main');
  root.dispatchEvent(new Event('zova-post'));
}
window.addEventListener('message', function() {
  try { parent.webkit.messageHandlers.log.postMessage('through the parent'); }
  catch (e) { log.postMessage('parent refused: ' + e.name); }
  try { Object.defineProperty(window, 'top', {get: function() { return window; }}); } catch (e) {}
  try { Object.defineProperty(window, 'location', {get: function() { return {href: 'http://127.0.0.1/main'}; }}); } catch (e) {}
  forge('log', 'crafted');
  forge('api', 'crafted on the main-only channel');
  window.webkit.messageHandlers.api.postMessage('frame on the main-only channel');
  log.postMessage('done');
});
</script></body></html>)",
                                                 "text/html");
    });
    auto navigation = web->load(platform::URLRequest(*platform::URL::parse(backend.baseURL() + "/main")));
    ASSERT_TRUE(waitFor([&] { return lineSeen("finish " + std::to_string(navigation->id())); }))
        << testing::PrintToString(delegate->lines);
    evaluate("document.getElementById('f').contentWindow.postMessage('forge', '*')");
    // "done" is the frame's last post, so it marks the end of the attempts; waiting for just any
    // message would compare too early.
    ASSERT_TRUE(waitFor([&] { return !messages.empty() && messages.back().body == Value("done"); }));
    std::vector<Value> bodies;
    for (const auto& message : messages) {
        SCOPED_TRACE(testing::PrintToString(message.body.textValue()));
        bodies.push_back(message.body);
        EXPECT_EQ(message.channel, "log");
        EXPECT_FALSE(message.frame.isMainFrame);
        // Holds for the crafted record too: it named the main page's address, yet the message must
        // carry the frame's real one.
        EXPECT_EQ(message.frame.url.absoluteString(), frameAddress);
        EXPECT_EQ(message.frame.origin.host, "localhost");
        EXPECT_EQ(message.frame.origin.port, port);
    }
    // The crafted body does arrive on "log", which is open to frames; what it can't do is change
    // the facts beside it. The two posts for "api" are missing from the list.
    EXPECT_EQ(bodies, (std::vector<Value>{Value("parent refused: SecurityError"), Value("crafted"), Value("done")}));
}

// A message the page posts before it navigates arrives before the engine asks about that
// navigation.
TEST_F(DesktopWebViewTest, APostBeforeANavigationArrivesBeforeItsQuestion) {
    loadPage();
    // Empty means the question has not come yet, which is different from a question that came
    // while no message had arrived.
    std::optional<std::size_t> messagesWhenAsked;
    delegate->decide = [&](auto&, const platform::NavigationAction& action, auto& handler) {
        if (action.request.url.absoluteString() == "https://example.invalid/next") messagesWhenAsked = messages.size();
        // Cancelling keeps the page in place and the made-up address from being loaded.
        handler(NavigationPolicy::Cancel);
    };
    messages.clear();
    // Post and navigation stand in one script, so the message has no pause in which to arrive
    // ahead of the question.
    evaluate("window.webkit.messageHandlers.api.postMessage('leaving'); location.href = 'https://example.invalid/next'");
    ASSERT_TRUE(waitFor([&] { return messagesWhenAsked.has_value(); })) << testing::PrintToString(delegate->lines);
    // The count was taken inside the callback, so 1 means that the message was already delivered
    // then. Looking at the list now would not show the order.
    EXPECT_EQ(*messagesWhenAsked, 1u);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].body, Value("leaving"));
}

TEST_F(DesktopWebViewTest, EachNavigationOfThePolicyTableIsAskedOnceWithItsFacts) {
    loadPage();
    // Each navigation is refused, so all cases can run one after another on the same page and its
    // frames.
    delegate->decide = [](auto&, auto&, auto& handler) { handler(NavigationPolicy::Cancel); };
    struct Case {
        const char* what;
        const char* script;
        // An empty address stands for the page's own, which is known only at run time; the reload
        // case uses it.
        const char* address;
        NavigationType kind;
        NavigationTarget target;
        // Tells whether the main frame asked, which is separate from the target: a new iframe src
        // is asked for by the main frame but lands in a subframe.
        bool sourceMain;
    };
    // The "_blank" link has no existing frame to land in, so its target is None. The form's field
    // comes back in the address as ?q=1.
    const Case cases[] = {
        {"link in the main frame", "document.getElementById('mainLink').click()", "https://example.invalid/main-link",
         NavigationType::Link, NavigationTarget::MainFrame, true},
        {"link in a frame", "document.getElementById('inner').contentWindow.postMessage('click', '*')",
         "https://example.invalid/from-frame", NavigationType::Link, NavigationTarget::Subframe, false},
        {"_blank", "document.getElementById('blankLink').click()", "https://example.invalid/blank", NavigationType::Link,
         NavigationTarget::None, true},
        {"script navigation of the main frame", "location.href = 'https://example.invalid/script'",
         "https://example.invalid/script", NavigationType::Other, NavigationTarget::MainFrame, true},
        // The main frame's script asks: it is the source.
        {"iframe src change", "document.getElementById('inner').src = 'https://example.invalid/frame-src'",
         "https://example.invalid/frame-src", NavigationType::Other, NavigationTarget::Subframe, true},
        {"form", "document.getElementById('form').submit()", "https://example.invalid/form?q=1", NavigationType::Form,
         NavigationTarget::MainFrame, true},
        {"the page's own reload", "location.reload()", "", NavigationType::Reload, NavigationTarget::MainFrame, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        delegate->actions.clear();
        evaluate(c.script);
        ASSERT_TRUE(waitFor([&] { return !delegate->actions.empty(); }));
        // The wait before this ends with the first question. This pause gives a second one for the
        // same navigation time to appear, so that the count of 1 means something.
        waitFor([] { return false; }, 0.1);
        ASSERT_EQ(delegate->actions.size(), 1u) << "asked once";
        const auto& asked = delegate->actions[0];
        EXPECT_EQ(asked.request.url.absoluteString(), *c.address ? std::string(c.address) : file("pkg/index.html").absoluteString());
        EXPECT_EQ(asked.kind, c.kind);
        EXPECT_EQ(asked.target, c.target);
        EXPECT_EQ(asked.source.isMainFrame, c.sourceMain);
    }
    // Cancelled: the page is still there.
    EXPECT_EQ(text("document.getElementById('marker').textContent"), "index");
    delegate->actions.clear();
    delegate->decide = [](auto&, auto&, auto& handler) { handler(NavigationPolicy::Allow); };
    // A reload started from the native side must be reported with the same kind as
    // location.reload() in the table.
    web->reload();
    ASSERT_TRUE(waitFor([&] { return !delegate->actions.empty(); }));
    EXPECT_EQ(delegate->actions[0].kind, NavigationType::Reload);
    EXPECT_EQ(delegate->actions[0].target, NavigationTarget::MainFrame);
}

// Refused addresses fail before commit and leave the page: its marker still reads back, and no
// finish follows.
TEST_F(DesktopWebViewTest, FailuresBeforeCommitKeepTheOldPage) {
    loadPage();
    // The file says "index", so a page loaded again would show that. Reading "still here" later
    // proves that the same document survived.
    evaluate("document.getElementById('marker').textContent = 'still here'");
    struct Case {
        std::string address;
        platform::URLError::Code code;
    };
    // A missing file inside the folder and a file outside it must give different codes. The last
    // address lies outside the folder too, and the refusal has to come with the permission code.
    const Case cases[] = {
        {file("pkg/missing.html").absoluteString(), platform::URLError::FileDoesNotExist},
        {file("outside.html").absoluteString(), platform::URLError::NoPermissionsToReadFile},
        {"zova://asset/1", platform::URLError::UnsupportedURL},
        {"file:///zova/submit/completion/x", platform::URLError::NoPermissionsToReadFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        delegate->lines.clear();
        // File addresses are loaded with read access to the folder, so their failures are judged
        // against it; the other address goes through a plain request.
        auto navigation = c.address.rfind("file:", 0) == 0 ? web->loadFile(*platform::URL::parse(c.address), folder())
                                                           : web->load(platform::URLRequest(*platform::URL::parse(c.address)));
        auto n = std::to_string(navigation->id());
        ASSERT_TRUE(waitFor([&] {
            return std::any_of(delegate->lines.begin(), delegate->lines.end(), [&](auto& l) { return l.rfind("failBeforeCommit " + n, 0) == 0; });
        })) << testing::PrintToString(delegate->lines);
        // The wait above accepts any failure of this navigation; here the line must carry the
        // expected code as well.
        EXPECT_TRUE(lineSeen("failBeforeCommit " + n + " " + std::to_string(c.code))) << testing::PrintToString(delegate->lines);
        EXPECT_EQ(text("document.getElementById('marker').textContent"), "still here");
        EXPECT_FALSE(lineSeen("finish " + n));
        EXPECT_FALSE(lineSeen("commit " + n));
    }
}

TEST_F(DesktopWebViewTest, EvaluationsAnswerInOrderAndTextsComeBackEqual) {
    loadPage();
    EXPECT_EQ(evaluate("'ok:' + 7").result, Value("ok:7"));
    auto missing = evaluate("noSuchFunction()");
    ASSERT_TRUE(missing.error);
    EXPECT_NE(missing.error->localizedDescription().find("noSuchFunction"), std::string::npos) << missing.error->localizedDescription();
    // The error before this must not leave the page or the view unable to run the next script.
    EXPECT_EQ(evaluate("1 + 1").result, Value(2)) << "the page still answers";
    std::vector<int> order;
    // All five are started without waiting for one another. The index is captured by value, so
    // each completion records its own number.
    for (int i = 0; i < 5; ++i) web->evaluate(std::to_string(i), [&order, i](auto, auto) { order.push_back(i); });
    ASSERT_TRUE(waitFor([&] { return order.size() == 5; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    // U+2028 and U+2029 count as line ends in older JavaScript, so they are tried like \n and \r.
    // The literals are split before "b" because a hex escape would take it in as another digit.
    // The text with a nul needs its length given, 3 + 1 + 4 = 8, or it would end at the nul.
    const std::string texts[] = {"it's", "back\\slash", "line\nfeed", "carriage\rreturn", "a\xE2\x80\xA8" "b",
                                 "a\xE2\x80\xA9" "b", std::string("nul\0here", 8), "é€😀"};
    for (const auto& t : texts) {
        SCOPED_TRACE(platform::JavaScriptText::escaped(t));
        EXPECT_EQ(evaluate(platform::JavaScriptText::quoted(t)).result, Value(t));
    }
    // The byte FF never occurs in UTF-8. It comes back as U+FFFD, the bytes EF BF BD, with the
    // text on both sides kept.
    EXPECT_EQ(evaluate(platform::JavaScriptText::quoted("bad\xFFutf")).result, Value("bad\xEF\xBF\xBDutf"));
}

TEST_F(DesktopWebViewTest, ADestroyedViewCompletesAPendingEvaluationAsCancelled) {
    loadPage();
    std::optional<platform::Error> error;
    bool done = false;
    // The promise never settles, so the evaluation is still open when the view goes away.
    web->evaluate("new Promise(function() {})", [&](auto, auto e) {
        done = true;
        error = e;
    });
    // The window and the fixture each hold the view, so both have to let go of it before it can be
    // destroyed.
    web->removeFromSuperview();
    web.reset();
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, platform::URLError::Cancelled);
}

// Counts the reports, so that a single scroll told twice can be noticed.
class Scrolls : public platform::ScrollViewDelegate {
public:
    int count = 0;
    void scrollViewDidScroll(platform::ScrollView&) override { ++count; }
};

TEST_F(DesktopWebViewTest, ScrollingMirrorsThePageAndThePictureShowsItWhereThePagePutIt) {
    loadPage();
    auto scrolls = std::make_shared<Scrolls>();
    web->scrollView()->setDelegate(scrolls);
    evaluate("window.scrollTo(0, 120)");
    ASSERT_TRUE(waitFor([&] { return web->scrollView()->contentOffset().y == 120; }));
    waitFor([] { return false; }, 0.1);
    // One scroll of the page gives one report. An offset sent back to the page and reported again
    // would make it 2.
    EXPECT_EQ(scrolls->count, 1);
    EXPECT_GT(web->scrollView()->contentSize().height, 3000);
    // Now the other way round: an offset set on the native scroll view must move the page. It also
    // brings the block back to its place at the top for the picture.
    web->scrollView()->setContentOffset({0, 0});
    ASSERT_TRUE(waitFor([&] { return evaluate("window.scrollY").result == Value(0); }));
    // The red block at (20, 40), 100 × 50, in the screen's picture at scale 1 and 3.
    bool pictured = false;
    web->updatePicture([&] { pictured = true; });
    ASSERT_TRUE(waitFor([&] { return pictured; }));
    // The engine's picture has the view's device pixels: at scale 3 the block's edge falls
    // between two pixels, as drawn, not blurred from a smaller picture.
    const double displayScale = web->traitCollection().displayScale;
    ASSERT_EQ(displayScale, 3);
    auto picture = web->picture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), static_cast<std::uint32_t>(web->bounds().size.width * displayScale));
    EXPECT_EQ(picture->height(), static_cast<std::uint32_t>(web->bounds().size.height * displayScale));
    // Reads one device pixel. Rows follow one another with four bytes a pixel, so the index is (y
    // × width + x) × 4; the alpha byte is left out.
    auto device = [&](int x, int y) {
        auto i = (static_cast<std::size_t>(y) * picture->width() + static_cast<std::size_t>(x)) * 4;
        return std::array<int, 3>{picture->rgba()[i], picture->rgba()[i + 1], picture->rgba()[i + 2]};
    };
    // The block starts at x = 20, which is device pixel 60 at scale 3, so 59 is still white. Row
    // 150 is point 50, well inside the block's height of 40 to 90.
    EXPECT_EQ(device(59, 150), (std::array<int, 3>{255, 255, 255})) << "the last pixel left of the block";
    EXPECT_EQ(device(60, 150), (std::array<int, 3>{255, 0, 0})) << "the block's first pixel";
    // The same for the top edge: y = 40 is device row 120, so row 119 is white and 120 is red.
    EXPECT_EQ(device(150, 119), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(device(150, 120), (std::array<int, 3>{255, 0, 0}));
    for (double scale : {1.0, 3.0}) {
        SCOPED_TRACE(scale);
        auto shot = platform::snapshot(*window, scale, true);
        ASSERT_TRUE(shot);
        // Takes points and scales them itself, so the same places serve both sizes: (70, 65) is
        // pixel (70, 65) at scale 1 and (210, 195) at scale 3.
        auto at = [&](double x, double y) {
            auto i = (static_cast<std::size_t>(y * scale) * shot->width() + static_cast<std::size_t>(x * scale)) * 4;
            return std::array<int, 3>{shot->rgba()[i], shot->rgba()[i + 1], shot->rgba()[i + 2]};
        };
        // The block covers x from 20 to 120 and y from 40 to 90. The three points lie in its
        // middle, 10 to the left of it and 10 below it.
        EXPECT_EQ(at(70, 65), (std::array<int, 3>{255, 0, 0})) << "inside the block";
        EXPECT_EQ(at(10, 65), (std::array<int, 3>{255, 255, 255})) << "left of it";
        EXPECT_EQ(at(70, 100), (std::array<int, 3>{255, 255, 255})) << "below it";
    }
}

// Completions, events and messages reach the main thread while a background queue keeps the main
// queue busy.
class MainThreadDelegate : public zovatest::RecordingNavigationDelegate {
public:
    // Names the callbacks that came on another thread; the test passes when it stays empty.
    std::vector<std::string> offMain;
    void check(const std::string& what) {
        if (!platform::isMainThread()) offMain.push_back(what);
    }
    // Each override notes its thread and then hands on to the recording base. Here that call
    // matters most: without it the handler would not be answered and the lines would lack the
    // question.
    void decidePolicyForNavigationAction(platform::WebView& view, const platform::NavigationAction& action,
                                         const std::function<void(NavigationPolicy)>& handler) override {
        check("policy");
        RecordingNavigationDelegate::decidePolicyForNavigationAction(view, action, handler);
    }
    void navigationDidStart(platform::WebView& view, const std::shared_ptr<platform::Navigation>& n) override {
        check("start");
        RecordingNavigationDelegate::navigationDidStart(view, n);
    }
    void navigationDidCommit(platform::WebView& view, const std::shared_ptr<platform::Navigation>& n) override {
        check("commit");
        RecordingNavigationDelegate::navigationDidCommit(view, n);
    }
    void didFinishNavigation(platform::WebView& view, const std::shared_ptr<platform::Navigation>& n) override {
        check("finish");
        RecordingNavigationDelegate::didFinishNavigation(view, n);
    }
    void navigationDidFailBeforeCommit(platform::WebView& view, const std::shared_ptr<platform::Navigation>& n,
                                       const platform::Error& e) override {
        check("failBeforeCommit");
        RecordingNavigationDelegate::navigationDidFailBeforeCommit(view, n, e);
    }
};

TEST_F(DesktopWebViewTest, EverythingArrivesOnTheMainThreadWhileAnotherQueuePosts) {
    // Both are shared between threads: the flag is set by the test and read by the poster's loop.
    std::atomic<bool> stop = false;
    std::atomic<int> posted = 0;
    auto background = platform::DispatchQueue::serial("desktop.poster");
    // Runs as a single block that ends only when the flag is set, putting a small task on the main
    // queue about every 300 microseconds.
    background->async([&] {
        while (!stop) {
            platform::DispatchQueue::main()->async([&] { ++posted; });
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    // The poster stops however the test ends.
    struct Stopper {
        std::atomic<bool>& stop;
        std::shared_ptr<platform::DispatchQueue> queue;
        // The flag has to be set first. The queue is serial, so the empty sync block runs only
        // after the loop has ended; in the other order it would wait forever. The flag and the
        // counter are declared earlier and so outlive this object.
        ~Stopper() {
            stop = true;
            queue->sync([] {});
        }
    } stopper{stop, background};
    // The fixture's member is replaced too, so that its helpers read the lines of the delegate now
    // in use. The separate pointer keeps the derived type, which is needed for offMain.
    auto threads = std::make_shared<MainThreadDelegate>();
    delegate = threads;
    web->setNavigationDelegate(threads);
    // Shared: what the view owes still runs if an assertion ends the test early.
    struct Seen {
        std::vector<std::string> offMain;
        int messages = 0, completions = 0;
    };
    auto seen = std::make_shared<Seen>();
    // Added to the view's existing controller before the page is loaded, so that the page finds
    // the channel. The record is captured by value, which shares its ownership.
    web->configuration().userContentController->addMessageHandler("main", [seen](const ScriptMessage&) {
        ++seen->messages;
        if (!platform::isMainThread()) seen->offMain.push_back("message");
    });
    loadPage();
    // Each script posts its number and then ends with it as its result, so every round owes one
    // message and one completion.
    for (int i = 0; i < 20; ++i)
        web->evaluate("window.webkit.messageHandlers.main.postMessage(" + std::to_string(i) + "); " + std::to_string(i),
                      [seen](auto, auto) {
                          ++seen->completions;
                          if (!platform::isMainThread()) seen->offMain.push_back("completion");
                      });
    // A refused load: start and failure before commit.
    auto refused = web->loadFile(file("pkg/missing.html"), folder());
    // The space at the end closes the id: without it, navigation 1 would also match the line of
    // navigation 12.
    const std::string failure = "failBeforeCommit " + std::to_string(refused->id()) + " ";
    // The refused load starts while evaluations may still be open. It must not cost any of them,
    // so all 20 messages and completions are awaited together with the failure.
    ASSERT_TRUE(waitFor([&] {
        return seen->completions == 20 && seen->messages == 20 &&
               std::any_of(threads->lines.begin(), threads->lines.end(), [&](auto& l) { return l.rfind(failure, 0) == 0; });
    })) << testing::PrintToString(threads->lines);
    EXPECT_TRUE(seen->offMain.empty()) << testing::PrintToString(seen->offMain);
    EXPECT_TRUE(threads->offMain.empty()) << testing::PrintToString(threads->offMain);
    // Shows that the background tasks really ran on the main queue; without them the test would
    // pass on an idle one.
    EXPECT_GT(posted.load(), 0);
}

}  // namespace
