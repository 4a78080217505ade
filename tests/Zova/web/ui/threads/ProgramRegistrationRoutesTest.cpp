// Joining and leaving a program from a page: the confirmation over the host, what Cancel records,
// the registration sent to the local back end and the answer the page gets from the HTTP
// completion queue in a later main-queue turn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ui/presentations/AlertDialogAction.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "Zova/web/ui/ProgramSelfRegistrationHandler.hpp"
#include "tests/Zova/web/ui/threads/ProgramRegistrationTestSupport.hpp"
#include "tests/support/backend/PackageRoutes.hpp"
#include "tests/support/backend/ProgramRoutes.hpp"

namespace programregistrationtest {
namespace {

using Handler = zova::ProgramSelfRegistrationHandler;
using Style = platform::AlertDialogAction::Style;

// Joining and leaving share this path. Only the type in the body, Opt_In or Opt_Out, tells them
// apart, so an empty request list here rules out both.
const std::string RegistrationPath = "/NUVService/program/registration";

// A title a printf formatter would misread, and markup the page must get back as it sent it.
constexpr const char* ProgramTitle = "Store <b>Basics</b> 50% %@ off";

// One row per direction, so a test can run the same steps for both. The prefix is a view and owns
// nothing: the handler's text behind it must outlive each copy the case tables make.
struct Direction {
    const char* name;
    bool join;
    std::string_view prefix;
};
const Direction Join{"join", true, Handler::JoinPrefix};
const Direction Leave{"leave", false, Handler::LeavePrefix};

// Drives the handler from its URL entry points to the script that reaches the page. Requests,
// scripts and stored events pile up over a test, so a loop over cases has to clear them or count
// on from the last case.
class ProgramRegistrationRoutesTest : public HostedRouteTest {
protected:
    // Only starts the request: it returns before the alert exists, so callers wait with
    // awaitAlert. The containing controller may be null, which the malformed-request test relies
    // on.
    void ask(const Direction& direction, const std::string& payload,
             const std::shared_ptr<platform::ViewController>& containing) {
        platform::URL url = routeURL(direction.prefix, payload);
        // The flag picks the entry point and the prefix builds the URL. Both come from the same
        // Direction, so a URL never goes to the other direction's handler.
        if (direction.join)
            Handler::handleProgramRegistrationWithUrl(url, web, containing);
        else
            Handler::handleProgramDeregistrationWithUrl(url, web, containing);
    }
    void ask(const Direction& direction, const std::string& payload) { ask(direction, payload, host); }
    // A payload with all the keys these tests use. Tests that need a missing or mistyped key write
    // their JSON by hand.
    static std::string fullPayload(const Value& identifier) {
        Dictionary payload{{"successCallback", "page.joined"},
                           {"failureCallback", "page.failed"},
                           {"programTitle", ProgramTitle},
                           {"ulmarProgramID", 30},
                           {"storeTrelbyID", 301},
                           {"levelTitle", "Level <2>"}};
        // A null identifier leaves the key out rather than sending null, which is how the leave
        // case below gets a request without one.
        if (!identifier.isNull()) payload.set("identifier", identifier);
        return json(payload);
    }
    // Asks, waits for the confirmation and chooses the action titled so.
    void confirm(const Direction& direction, const std::string& payload, const std::string& action) {
        // An ASSERT that fails in this helper ends only the helper, not the test. Callers
        // therefore check the request that follows on their own.
        ask(direction, payload);
        auto alert = awaitAlert();
        ASSERT_TRUE(alert) << "no confirmation";
        ASSERT_TRUE(driver->tapAlertAction(action)) << action;
        settle();
    }
    // The one answer's arguments once it came, and the function it called.
    Value answer(const std::string& function) {
        auto scripts = awaitScripts();
        // An ASSERT can't be used in a function that returns a value, so this is an EXPECT, and
        // the explicit return below keeps scripts[0] from being read out of an empty list.
        EXPECT_EQ(scripts.size(), 1u);
        if (scripts.size() != 1) return Value();
        // A script that calls some other function yields no arguments; the caller then gets a null
        // Value and stops at its own check of array().
        auto arguments = replyArguments(scripts[0], function);
        EXPECT_TRUE(arguments) << scripts[0];
        return arguments.value_or(Value());
    }

    // The base fixture is built before this member, so backend() is ready here. A reply set
    // through it stays until the test sets another.
    zovatest::ProgramRoutes programs{backend()};
};

TEST_F(ProgramRegistrationRoutesTest, TheConfirmationNamesTheProgramInItsTextsAndOrdersItsActions) {
    struct Case {
        Direction direction;
        std::string title, message;
        std::vector<std::string> actions;
        std::vector<Style> styles;
        // Joining prefers the action that agrees, leaving prefers the one that backs out, so the
        // destructive choice is never the preferred one.
        std::string preferred;
    } cases[] = {
        {Join,
         "Join Store <b>Basics</b> 50% %@ off?",
         "You join Store <b>Basics</b> 50% %@ off now; 100% of %s and %d stay as written.",
         {"Not now", "Join"},
         {Style::Cancel, Style::Default},
         "Join"},
        {Leave,
         "Leave Store <b>Basics</b> 50% %@ off?",
         "Your progress in Store <b>Basics</b> 50% %@ off is kept %n.",
         {"Not now", "Opt out"},
         {Style::Cancel, Style::Destructive},
         "Not now"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction.name);
        ask(c.direction, fullPayload(4));
        // Has to stand before awaitAlert: it looks at the state right after the call returns, when
        // the alert must not be up yet.
        EXPECT_FALSE(navigation->presentedViewController()) << "built in a later main-queue turn";
        auto alert = awaitAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->preferredStyle(), platform::AlertDialog::Style::Alert);
        EXPECT_EQ(alert->alertTitle(), c.title);
        // The message has percent signs of its own besides those in the title. Passing either
        // through a formatter would change %@, %s, %d or %n, and the exact comparison would fail.
        EXPECT_EQ(alert->message(), c.message);
        std::vector<std::string> titles;
        std::vector<Style> styles;
        // Titles and styles are gathered in the alert's own order, so comparing the lists checks
        // the order of the actions as well as their number.
        for (const auto& action : alert->actions()) {
            titles.push_back(action->title());
            styles.push_back(action->style());
        }
        EXPECT_EQ(titles, c.actions);
        EXPECT_EQ(styles, c.styles);
        ASSERT_TRUE(alert->preferredAction());
        EXPECT_EQ(alert->preferredAction()->title(), c.preferred);
        EXPECT_TRUE(requestsTo(RegistrationPath).empty()) << "nothing is sent before the learner agrees";
        // The alert must be gone before the next case, or awaitAlert could find this one and
        // compare the join texts with the leave ones.
        navigation->dismiss(false);
        settle();
    }
}

TEST_F(ProgramRegistrationRoutesTest, CancelRecordsItsEventPutsTheReaderBackOnAJoinAndAnswersNothing) {
    struct Case {
        Direction direction;
        const char* event;
        bool focusReturns;
    } cases[] = {
        {Join, "ProgramJoinCancelledClickEvent", true},
        {Leave, "ProgramLeaveCancelledClickEvent", false},
    };
    auto& reader = platform::Accessibility::shared();
    // Stored events are not cleared between cases, so the expected count grows: one after the
    // join, two after the leave, with the newest at the back.
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction.name);
        auto button = std::make_shared<platform::View>();
        host->view()->addSubview(button);
        reader.setFocusedElement(button);
        // The reader is shared by the whole process, so posts left by earlier work would be
        // counted as this case's.
        reader.clearPosts();
        // The handler has to note the focused element during this call. The focus moves to the web
        // view as soon as it returns, before the alert is built, and a later look would find the
        // web view instead of the button.
        ask(c.direction, fullPayload(4));
        // The alert takes the reader's focus; Cancel must give it back to the button.
        reader.setFocusedElement(web);
        ASSERT_TRUE(awaitAlert());
        ASSERT_TRUE(driver->tapAlertAction("Not now"));
        settle();

        auto events = storedEvents(++stored);
        ASSERT_EQ(events.size(), static_cast<std::size_t>(stored));
        EXPECT_EQ(events.back().name, c.event);
        EXPECT_EQ(events.back().attributes["ulmarProgramID"], Value(30));

        // Posts hold their element weakly, so lock() gives null for one that is gone, and the
        // comparison with the button then fails.
        std::vector<std::shared_ptr<platform::Object>> layoutPosts;
        for (const auto& post : reader.posts())
            if (post.kind == platform::Accessibility::PostKind::LayoutChanged)
                layoutPosts.push_back(post.element.lock());
        if (c.focusReturns) {
            ASSERT_EQ(layoutPosts.size(), 1u);
            EXPECT_EQ(layoutPosts[0], button);
        } else {
            EXPECT_TRUE(layoutPosts.empty());
        }
        // The payload names a failure callback too, so an empty list also shows that cancelling is
        // not reported to the page as a failure.
        EXPECT_TRUE(awaitScripts(0).empty());
        EXPECT_TRUE(requestsTo(RegistrationPath).empty());
        button->removeFromSuperview();
    }
}

TEST_F(ProgramRegistrationRoutesTest, ConfirmingRegistersAndAnswersWithTheDirectionsColumn) {
    struct Case {
        const char* name;
        Direction direction;
        const char* reply;
        Value identifier;  // as the page sent it
        // A number comes back as it was sent, 4 for 4. The text "7" and a missing identifier both
        // come back as 0.
        Value answered;    // the first argument
        const char* type;
        // The whole second argument, so an extra key fails too. In the join without a server time,
        // the stray optInTimeStamp 5 is dropped, 99 becomes the requested 30 and false becomes
        // true. A leave keeps its optInTimeStamp 5 and carries no level title, though the page
        // sent one.
        Dictionary expected;
    } cases[] = {
        {"a join with the server's time", Join, R"({"optInTimestamp":1784100000000,"status":"OK"})", 4, 4, "Opt_In",
         Dictionary{{"optInTimestamp", 1784100000000},
                    {"optInTimeStamp", 1784100000000},
                    {"status", "OK"},
                    {"ulmarProgramId", 30},
                    {"optInEnabled", true},
                    {"ulmarSubLevelID", 0},
                    {"optInLevelTitle", "Level <2>"},
                    {"programTitle", ProgramTitle}}},
        // Only the server's own spelling counts: another one it sent is taken away.
        {"a join without it", Join, R"({"optInTimeStamp":5,"ulmarProgramId":99,"optInEnabled":false})", "7", 0,
         "Opt_In",
         Dictionary{{"ulmarProgramId", 30},
                    {"optInEnabled", true},
                    {"ulmarSubLevelID", 0},
                    {"optInLevelTitle", "Level <2>"},
                    {"programTitle", ProgramTitle}}},
        {"a leave", Leave, R"({"optOutTimestamp":1784120000000,"optInTimeStamp":5})", Value(), 0, "Opt_Out",
         Dictionary{{"optOutTimestamp", 1784120000000},
                    {"optInTimeStamp", 5},
                    {"ulmarProgramId", 30},
                    {"optOutEnabled", true},
                    {"ulmarSubLevelID", 0},
                    {"programTitle", ProgramTitle}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        programs.registration(BackendReply::json(c.reply));
        // Without this the second case would find the first one's request as well, and the count
        // of one would fail.
        backend().clearRequests();
        confirm(c.direction, fullPayload(c.identifier), c.direction.join ? "Join" : "Opt out");
        auto sent = awaitRequests(RegistrationPath);
        ASSERT_EQ(sent.size(), 1u);
        // Spelling differs by place: the page sends storeTrelbyID and the body has storeTrelbyId,
        // while the program is ulmarProgramID in the body but ulmarProgramId in the answer.
        EXPECT_EQ(platform::JSON::parse(sent[0].body),
                  Value(Dictionary{{"type", c.type}, {"ulmarProgramID", 30}, {"storeTrelbyId", 301}}));
        Value arguments = answer("page.joined");
        ASSERT_TRUE(arguments.array());
        ASSERT_EQ(arguments.array()->size(), 2u);
        EXPECT_EQ(at(arguments, 0), c.answered);
        EXPECT_EQ(at(arguments, 1), Value(c.expected));
    }
}

TEST_F(ProgramRegistrationRoutesTest, AFailedRegistrationAnswersItsCodeAndDescriptionAndABadReplyNothing) {
    struct Case {
        const char* name;
        BackendReply reply;
        const char* payload;
        bool answered;
        Value identifier;
        // Null means the exact code is not fixed, as for the dropped connection; the test then
        // checks only that it looks like a number.
        const char* code;  // the HTTP layer's, when it is known here
    } cases[] = {
        // The server's own error number stays in its body: the page hears the HTTP layer's.
        {"a 500", zovatest::ProgramRoutes::registrationFailure(),
         R"({"successCallback":"page.joined","failureCallback":"page.failed","identifier":3,"ulmarProgramID":30})",
         true, 3, "-1011"},
        {"the connection dropped", zovatest::PackageRoutes::dropped(),
         R"({"successCallback":"page.joined","failureCallback":"page.failed","ulmarProgramID":30})", true, 0, nullptr},
        {"a 500 and no failure callback", zovatest::ProgramRoutes::registrationFailure(),
         R"({"successCallback":"page.joined","ulmarProgramID":30})", false, Value(), nullptr},
        // The service completes with neither reply nor error.
        {"a list", zovatest::ProgramRoutes::registrationList(),
         R"({"successCallback":"page.joined","failureCallback":"page.failed","ulmarProgramID":30})", false, Value(),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        programs.registration(c.reply);
        backend().clearRequests();
        confirm(Join, c.payload, "Join");
        // Asks for at least one request, not exactly one as the success test does. It also shows
        // that a silent case did reach the server.
        ASSERT_FALSE(awaitRequests(RegistrationPath).empty());
        if (!c.answered) {
            EXPECT_TRUE(awaitScripts(0).empty());
            continue;
        }
        Value arguments = answer("page.failed");
        ASSERT_TRUE(arguments.array());
        ASSERT_EQ(arguments.array()->size(), 3u);
        EXPECT_EQ(at(arguments, 0), c.identifier);
        // The code travels as text, "-1011" and not a number. Any other type turns into an empty
        // string here and fails the check for emptiness below.
        const std::string code = at(arguments, 1).textValue().value_or("");
        if (c.code) {
            EXPECT_EQ(code, c.code);
        }
        EXPECT_FALSE(code.empty());
        EXPECT_EQ(code.find_first_not_of("-0123456789"), std::string::npos) << code;
        // The wording is left open, since only the presence of a description matters here; the
        // next test checks that one arrives unchanged.
        EXPECT_FALSE(at(arguments, 2).textValue().value_or("").empty());
    }
}

TEST_F(ProgramRegistrationRoutesTest, TheFailureAnswerQuotesTheCodeAndTheServersDescription) {
    // Holds both kinds of quote, a line break and a closing script tag, each of which could end
    // the string or the script early if it were pasted in as is.
    const std::string description = "Can't join: \"closed\"');alert(1);//\n</script>";
    struct Case {
        // The identifier goes in as text but must come out as a number: "12" is read back as 12,
        // while the code 9000 is read back as the text "9000".
        std::string identifier;
        std::int64_t code;
        Value expected;
    } cases[] = {
        {"0", 9000, Array{0, "9000", description}},
        {"12", -1011, Array{12, "-1011", description}},
    };
    for (const Case& c : cases) {
        auto name = zova::NUVContentRequestHandler::CallbackName::checked("page.failed");
        ASSERT_TRUE(name);
        std::string script =
            Handler::failureScript(*name, c.identifier, zova::NUVErrorAdditions::errorWithCode(c.code, description));
        // A raw line break would end a JavaScript string literal. The break must be escaped in the
        // script and still be there in the description read back below.
        EXPECT_EQ(script.find('\n'), std::string::npos) << script;
        EXPECT_EQ(replyArguments(script, "page.failed"), c.expected) << script;
    }
}

TEST_F(ProgramRegistrationRoutesTest, MalformedRequestsEndSilentlyAndMissingKeysTakeTheirDefaults) {
    // A good reply stands ready throughout, so the silence of the first cases can't be put down to
    // a server that had nothing to say.
    programs.registration(BackendReply::json(R"({"optInTimestamp":1})"));
    struct Case {
        const char* name;
        std::string payload;
        // The case without a controller uses a complete payload, so the missing controller is the
        // only reason for it to end.
        bool withController;
    } silent[] = {
        {"not JSON", "{oops", true},
        {"a list", R"([{"ulmarProgramID":30}])", true},
        {"a text", R"("join")", true},
        {"nothing after the prefix", "", true},
        {"no containing controller", fullPayload(4), false},
    };
    for (const Case& c : silent) {
        SCOPED_TRACE(c.name);
        ask(Join, c.payload, c.withController ? host : nullptr);
        // There is no alert or script to wait for, so the test gives a wrongly built alert a fixed
        // time to show up.
        settle(0.2);
        EXPECT_FALSE(navigation->presentedViewController());
    }
    EXPECT_TRUE(requestsTo(RegistrationPath).empty());
    EXPECT_TRUE(takeScripts().empty());

    // Nothing but a callback: the alert still shows, and program 0 of store 0 is registered.
    backend().clearRequests();
    // A value of the wrong type counts as missing: the text "30" gives program 0, not 30, and the
    // number 7 gives an empty title.
    confirm(Join, R"({"successCallback":"page.joined","ulmarProgramID":"30","programTitle":7})", "Join");
    auto sent = awaitRequests(RegistrationPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(platform::JSON::parse(sent[0].body),
              Value(Dictionary{{"type", "Opt_In"}, {"ulmarProgramID", 0}, {"storeTrelbyId", 0}}));
    Value arguments = answer("page.joined");
    EXPECT_EQ(at(arguments, 1)["ulmarProgramId"], Value(0));
    EXPECT_EQ(at(arguments, 1)["programTitle"], Value(""));

    // A callback that is no function name is never called; the registration still goes.
    backend().clearRequests();
    // The program is valid here, so only the callback name is refused, and that must not hold back
    // the registration.
    confirm(Join, R"({"successCallback":"alert(document.cookie)//","ulmarProgramID":30})", "Join");
    EXPECT_EQ(awaitRequests(RegistrationPath).size(), 1u);
    EXPECT_TRUE(awaitScripts(0).empty());
}

TEST_F(ProgramRegistrationRoutesTest, ThePageThatClosesBeforeTheAnswerGetsNothing) {
    programs.registration(BackendReply::json(R"({"optInTimestamp":1})"));
    confirm(Join, fullPayload(4), "Join");
    auto closed = std::weak_ptr<platform::WebView>(web);
    // The view tree and the fixture both own the web view, so both must let go before the weak
    // pointer can tell whether anything else holds it. From here on web is null and the helpers
    // that need it can't be used.
    web->removeFromSuperview();
    web.reset();
    EXPECT_TRUE(closed.expired()) << "nothing holds the page while the server works";
    ASSERT_EQ(awaitRequests(RegistrationPath).size(), 1u);
    // Leaves time for the answer to arrive with the page gone, so a completion that still counted
    // on the page would run within this test.
    settle(0.3);
}

TEST_F(ProgramRegistrationRoutesTest, TheRouteTableHandsBothRoutesToTheHandler) {
    for (const Direction& direction : {Join, Leave}) {
        SCOPED_TRACE(direction.name);
        platform::URLRequest request(routeURL(direction.prefix, fullPayload(1)));
        // Goes in through the route table instead of ask, with no user data and no optional value,
        // so neither route may depend on them.
        zova::NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(
            request, std::shared_ptr<zova::NUVLearnAssetUserData>(), std::nullopt, web, host);
        auto alert = awaitAlert();
        ASSERT_TRUE(alert);
        // The first word tells which handler took the URL, so swapped routes would show up here.
        EXPECT_EQ(alert->alertTitle(), std::string(direction.join ? "Join " : "Leave ") + ProgramTitle + "?");
        navigation->dismiss(false);
        settle();
    }
}

}  // namespace
}  // namespace programregistrationtest
