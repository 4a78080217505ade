/*
 * Refreshes shared, dependency and course QSP packages from a local back end and checks what each
 * refresh leaves behind. A test sets up replies through `routes`, runs one of the `check...`
 * helpers, which block until the service reports, and then compares the request log, the files on
 * disk and the stored ETags. User defaults, the content folders, the served replies and the
 * request log outlive a single check, so later steps of a test build on earlier ones. Loops that
 * need a fresh start clear content and requests first, and only then arrange the stored state and
 * the replies.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "TasksTestSupport.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/tasks/NUVCourseQSPNetworkService.hpp"
#include "Zova/tasks/NUVCourseQSPPersistentService.hpp"
#include "Zova/tasks/NUVDependencyContentNetworkService.hpp"
#include "Zova/tasks/NUVDependencyContentPersistentService.hpp"
#include "Zova/tasks/NUVSharedContentNetworkService.hpp"
#include "Zova/tasks/NUVSharedContentPersistentService.hpp"
#include "tests/support/backend/ContentHostRoutes.hpp"

namespace packagerefreshtest {
namespace {

using taskstest::BackendReply;
using taskstest::Reported;
using zova::NUVCourseQSPNetworkService;
using zova::NUVCourseQSPPersistentService;
using zova::NUVDependencyContentNetworkService;
using zova::NUVDependencyContentPersistentService;
using zova::NUVSharedContentNetworkService;
using zova::NUVSharedContentPersistentService;
using zovatest::ContentHostRoutes;

// An unreadable file gives "<missing>" instead of an empty optional, so a comparison fails with a
// readable value. An empty file gives "", which stays distinct from an absent one.
std::string readText(const std::string& path) {
    auto bytes = platform::readFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

// Gives a failure of the connection itself, where the client gets no complete reply to judge by
// its status.
BackendReply dropped() {
    BackendReply reply;
    reply.ending = BackendReply::Ending::Drop;
    return reply;
}

// The three check helpers have one shape: start the service, wait, require exactly one completion
// call, and return the last error. An empty optional therefore means that the check completed
// without an error, which is why tests write `EXPECT_FALSE(checkShared())` for success.
class NUVPackageRefreshTest : public taskstest::TasksTest {
protected:
    // The marker becomes the whole text of lib/shared.js, so reading that file back tells which
    // archive was unpacked last.
    static std::string sharedArchive(const std::string& marker) {
        return ContentHostRoutes::zip({{"lib/shared.js", marker}, {"css/shared.css", "body{}"}});
    }
    // The marker file lies at the archive's root, so after unpacking it is found directly in the
    // dependency's folder.
    static std::string dependencyArchive(const std::string& marker) {
        return ContentHostRoutes::zip({{"index.js", marker}});
    }
    // Takes the name of the folder, which can differ from the package name that keys the ETag when
    // the reply suggests another file name.
    static std::string dependencyFolder(const std::string& name) {
        return NUVDependencyContentPersistentService::depencyContentRootFolderPath() + "/" + name;
    }
    // An absent key gives an empty optional, so `has_value()` tells whether a key survived a
    // check.
    static std::optional<std::string> storedText(const char* key) { return platform::UserDefaults::standard().string(key); }

    // Runs the shared content check and waits for it.
    std::optional<platform::Error> checkShared() {
        Reported reported;
        NUVSharedContentNetworkService::checkSharedContentForLatestCompletion(reported.completion());
        // This has to be EXPECT: a fatal ASSERT can only be used in a function returning void.
        // After a failed wait the helper goes on, so later failures in the same test may only
        // follow from this one.
        EXPECT_TRUE(reported.wait());
        EXPECT_EQ(reported.calls, 1);
        return reported.lastError();
    }
    // Entries may be relative paths, paths with a leading slash or full addresses; they are handed
    // on as they are. One error comes back for the whole list, so callers look at folders and
    // ETags to see how far the check got.
    std::optional<platform::Error> checkDependencies(const std::vector<std::string>& list) {
        Reported reported;
        NUVDependencyContentNetworkService::checkDependencyContents(list, reported.completion());
        EXPECT_TRUE(reported.wait());
        EXPECT_EQ(reported.calls, 1);
        return reported.lastError();
    }
    // No error is not proof of a refresh here: a package that cannot be unpacked also completes
    // without one. Tests that care look at the stored ETag and the folder as well.
    std::optional<platform::Error> checkQSP() {
        Reported reported;
        NUVCourseQSPNetworkService::checkForLatestCourseQSPPackageCompletion(reported.completion());
        EXPECT_TRUE(reported.wait());
        EXPECT_EQ(reported.calls, 1);
        return reported.lastError();
    }

    // Bound to the back end for the whole test. What is served for a path stays in force until it
    // is served again, so a second check in the same test sees the same ETag unless the test
    // changes it.
    ContentHostRoutes routes{backend()};
};

// A fetch without a stored ETag asks nothing first; the same ETag skips the fetch; another or none
// fetches, unpacks and then stores what came (none removes it). The legacy key goes at each write.
TEST_F(NUVPackageRefreshTest, TheSharedContentIsFetchedOnlyWhenItsETagChanged) {
    // `heads` and `gets` are the exact numbers of requests expected. In "another ETag", "e1" is
    // stored and "e2" served: one HEAD sees the difference, one GET fetches the archive, and "e2"
    // is stored afterwards. The quotation marks are part of an ETag's value, hence the escapes.
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::optional<std::string> served;
        std::size_t heads, gets;
        // Empty for "no ETag in the reply" although "e1" was stored before: the old value must go,
        // since it would describe content that has just been replaced.
        std::optional<std::string> storedAfter;
    } cases[] = {
        {"nothing stored", std::nullopt, "\"e1\"", 0, 1, "\"e1\""},
        {"the same ETag", "\"e1\"", "\"e1\"", 1, 0, "\"e1\""},
        {"another ETag", "\"e1\"", "\"e2\"", 1, 1, "\"e2\""},
        {"no ETag in the reply", "\"e1\"", std::nullopt, 1, 1, std::nullopt},
        {"neither", std::nullopt, std::nullopt, 0, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearContent();
        // The counts below are absolute, so the log has to be emptied on each pass.
        backend().clearRequests();
        auto& defaults = platform::UserDefaults::standard();
        // Set in each case, so that its absence afterwards shows that the check wrote the ETag
        // record.
        ASSERT_TRUE(defaults.set(NUVSharedContentPersistentService::LegacyETagKey, "\"old\""));
        // The old file goes in together with the stored ETag. A skipped fetch then leaves "old"
        // behind and a real one "new", which the request counts alone could not show.
        if (c.stored) {
            ASSERT_TRUE(defaults.set(NUVSharedContentPersistentService::ETagKey, *c.stored));
            ASSERT_TRUE(files().createDirectory(sharedFolder() + "/lib", true));
            ASSERT_TRUE(platform::writeFileAtomically(sharedFolder() + "/lib/shared.js", platform::Data{'o', 'l', 'd'}));
        }
        routes.serve(ContentHostRoutes::SharedPath, sharedArchive("new"), c.served);

        EXPECT_FALSE(checkShared());
        EXPECT_EQ(routes.count("HEAD", ContentHostRoutes::SharedPath), c.heads);
        EXPECT_EQ(routes.count("GET", ContentHostRoutes::SharedPath), c.gets);
        EXPECT_EQ(NUVSharedContentPersistentService::etag(), c.storedAfter);
        // `gets` is 0 or 1 here and serves as the condition: only "the same ETag" has 0 and keeps
        // the old text.
        EXPECT_EQ(readText(sharedFolder() + "/lib/shared.js"), c.gets ? "new" : "old");
        // The downloaded archive must not stay beside the content unpacked from it.
        EXPECT_EQ(files().fileExists(sharedFolder() + "/shared.zip"), false);
        // The legacy key survives only the pass without a fetch. Removing an ETag counts as a
        // write too: "neither" stores nothing, yet the legacy key must be gone.
        EXPECT_EQ(storedText(NUVSharedContentPersistentService::LegacyETagKey).has_value(), c.gets == 0);
    }
    // Read once after the loop, so a failure event from any of the cases would show here.
    EXPECT_EQ(eventsNamed("GenericErrorEvent"), 0u);
}

// Every bad reply reaches the check's caller as one error, after the failure event; no ETag is
// stored from it, and the content a fetch removed first stays absent.
TEST_F(NUVPackageRefreshTest, ABadSharedReplyFailsWithoutStoringAnETag) {
    // Four cases fail the GET itself, by status or by a closed connection. The fifth is answered
    // normally, but with bytes that cannot be unpacked.
    struct Case {
        const char* name;
        std::optional<BackendReply> get;  // none: the archive served is not a ZIP
    } cases[] = {
        {"404", BackendReply::json("{}", 404)},
        {"500", BackendReply::text("<html>error</html>", "text/html", 500)},
        {"503", BackendReply::json("{}", 503)},
        {"connection closed", dropped()},
        {"not the archive its name says", std::nullopt},
    };
    // A running total, because events pile up over the cases: the first pass waits for 1, the last
    // for 5.
    std::size_t events = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearContent();
        // With an ETag stored beforehand, the empty result below proves two things: "e2" was not
        // stored, and "e1" did not outlive the content it belonged to.
        ASSERT_TRUE(platform::UserDefaults::standard().set(NUVSharedContentPersistentService::ETagKey, "\"e1\""));
        routes.serve(ContentHostRoutes::SharedPath, c.get ? sharedArchive("new") : "<html>no archive</html>", "\"e2\"");
        // Passing none in the last case leaves the GET to the text served above, so the failure
        // comes from unpacking and not from the reply.
        routes.failGets(ContentHostRoutes::SharedPath, c.get);

        auto error = checkShared();
        ASSERT_TRUE(error);
        EXPECT_EQ(NUVSharedContentPersistentService::etag(), std::nullopt);
        EXPECT_FALSE(files().fileExists(sharedFolder() + "/lib/shared.js"));
        // The flag must clear after a failure too; otherwise the next case would be refused as
        // already in progress and would never reach its own reply.
        EXPECT_FALSE(NUVSharedContentNetworkService::isDownloadInProgress());
        EXPECT_TRUE(waitForEvents("GenericErrorEvent", ++events));
    }
    // The total must match exactly, so no case may have recorded a second event.
    EXPECT_EQ(eventsNamed("GenericErrorEvent"), events);
}

// A shared archive stored under a name that does not end in "zip" stays as it came, and its ETag
// is stored.
TEST_F(NUVPackageRefreshTest, AnArchiveNotNamedZipStaysAsStored) {
    // These bytes are no ZIP, so an attempt to unpack them would fail the check. Its success shows
    // that the stored name decides, before the content is looked at.
    routes.serve(ContentHostRoutes::SharedPath, "plain bytes", "\"e1\"", "shared.bin", "application/octet-stream");
    EXPECT_FALSE(checkShared());
    EXPECT_EQ(readText(sharedFolder() + "/shared.bin"), "plain bytes");
    EXPECT_EQ(NUVSharedContentPersistentService::etag(), "\"e1\"");

    // The listed address ends in ".zip" but the reply suggests "widgets.bin". The suggested name
    // decides about unpacking, and without its extension it also gives the folder "widgets".
    routes.serve(ContentHostRoutes::dependencyPath("widgets"), "plain bytes", "\"d1\"", "widgets.bin",
                 "application/octet-stream");
    EXPECT_FALSE(checkDependencies({"public/zova-dependencies/widgets.zip"}));
    EXPECT_EQ(readText(dependencyFolder("widgets") + "/widgets.bin"), "plain bytes");
    EXPECT_EQ(NUVDependencyContentPersistentService::etagForContentNamed("widgets"), "\"d1\"");
}

// One fetch at a time: a second one while the first runs is refused at once, and through the
// check it records the failure event; the flag clears when the fetch reports, also when it was
// cancelled.
TEST_F(NUVPackageRefreshTest, ASecondSharedFetchWhileOneRunsIsRefused) {
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "answered");
        clearContent();
        routes.serve(ContentHostRoutes::SharedPath, sharedArchive("new"), "\"e1\"");
        auto slow = BackendReply::text(sharedArchive("new"), "application/zip");
        // The refusals below must all happen within this half second, while the first fetch still
        // waits for its answer. `failGets` is used here only to replace the GET's reply with a
        // good but late one.
        slow.delaySeconds = 0.5;
        routes.failGets(ContentHostRoutes::SharedPath, slow);
        Reported first;
        auto task = NUVSharedContentNetworkService::downloadSharedContentCompletion(first.completion());
        ASSERT_TRUE(task);
        EXPECT_TRUE(NUVSharedContentNetworkService::isDownloadInProgress());

        Reported second;
        EXPECT_FALSE(NUVSharedContentNetworkService::downloadSharedContentCompletion(second.completion()));
        // Read without waiting: the refusal has to reach the completion before the call returns,
        // and the call returns no task.
        ASSERT_EQ(second.calls, 1);
        auto refusal = second.lastError();
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->code, -1);
        EXPECT_EQ(refusal->localizedDescription(), "A download of the shared content is already in progress");
        // Events of the earlier pass are still counted, so the check is measured against the
        // number just before it.
        std::size_t before = eventsNamed("GenericErrorEvent");
        EXPECT_TRUE(checkShared());
        EXPECT_TRUE(waitForEvents("GenericErrorEvent", before + 1));

        // Cancelling ends the first fetch with an error, while the answered pass ends without one,
        // so `cancelled` is itself the expected value below.
        if (cancelled) zova::NUVNetworkService::cancelAllRunningServices();
        ASSERT_TRUE(first.wait());
        EXPECT_EQ(first.lastError().has_value(), cancelled);
        // The next pass relies on this: with the flag still set, its first download would return
        // no task.
        EXPECT_FALSE(NUVSharedContentNetworkService::isDownloadInProgress());
    }
}

// Dependencies go one at a time in list order; the first failure ends the check with its error and
// leaves the later ones untouched. An empty list completes at once.
TEST_F(NUVPackageRefreshTest, DependenciesAreCheckedOneAtATimeUntilTheFirstFailure) {
    // Called directly and read without a wait, because an empty list must complete before the call
    // returns.
    Reported empty;
    NUVDependencyContentNetworkService::checkDependencyContents({}, empty.completion());
    EXPECT_EQ(empty.calls, 1);
    EXPECT_FALSE(empty.lastError());

    // Each name doubles as the archive's text and, in quotation marks, as its ETag, so a mix-up
    // between packages would show in either.
    for (const char* name : {"alpha", "beta", "gamma"})
        routes.serve(ContentHostRoutes::dependencyPath(name), dependencyArchive(name), std::string("\"") + name + "\"");
    routes.failGets(ContentHostRoutes::dependencyPath("beta"), BackendReply::json("{}", 404));
    // The three entries use the three accepted forms of address: relative, with a leading slash,
    // and full. Beta fails in the middle, so alpha must be complete and gamma must not be asked
    // for at all.
    auto error = checkDependencies({"public/zova-dependencies/alpha.zip", "/public/zova-dependencies/beta.zip",
                                    backend().baseURL() + "/public/zova-dependencies/gamma.zip"});
    ASSERT_TRUE(error);
    EXPECT_EQ(readText(dependencyFolder("alpha") + "/index.js"), "alpha");
    EXPECT_EQ(NUVDependencyContentPersistentService::etagForContentNamed("alpha"), "\"alpha\"");
    EXPECT_EQ(NUVDependencyContentPersistentService::etagForContentNamed("beta"), std::nullopt);
    EXPECT_EQ(routes.count("GET", ContentHostRoutes::dependencyPath("gamma")), 0u);
    EXPECT_EQ(routes.count("HEAD", ContentHostRoutes::dependencyPath("gamma")), 0u);
    // Each request went out only once the one before had been answered.
    std::vector<std::string> order;
    for (const auto& request : backend().requests()) order.push_back(request.method + " " + request.path);
    // No HEAD appears, since nothing was stored for these packages and the check goes straight to
    // the GET.
    EXPECT_EQ(order, (std::vector<std::string>{"GET /public/zova-dependencies/alpha.zip",
                                               "GET /public/zova-dependencies/beta.zip"}));
}

// A fetched dependency is found by the next check (headers only, the same ETag), is fetched again
// when its ETag changed, and once its folder is gone; the stored list names one address per
// folder.
TEST_F(NUVPackageRefreshTest, AFetchedDependencyIsFoundAgainAndRefetchedWhenGone) {
    const std::string listed = "public/zova-dependencies/alpha.zip";
    const std::string path = ContentHostRoutes::dependencyPath("alpha");
    EXPECT_TRUE(NUVDependencyContentPersistentService::currentlyDownloadedDependencyFolderList().empty());
    routes.serve(path, dependencyArchive("one"), "\"a1\"");
    EXPECT_FALSE(checkDependencies({listed}));
    // The list is rebuilt from folder names, so folder "alpha" comes back as the relative address
    // with ".zip", the same text that was listed.
    EXPECT_EQ(NUVDependencyContentPersistentService::currentlyDownloadedDependencyFolderList(),
              std::vector<std::string>{listed});

    // The steps depend on their order. The second stores "a2" and leaves "two" being served; the
    // third removes the folder while "a2" is still both stored and served. It expects 0 HEAD and 1
    // GET: a matching ETag counts for nothing once the folder is gone.
    struct Step {
        const char* name;
        // A fatal assertion inside one of these functions leaves only that function, not the test,
        // so the checks of the step still run after it.
        std::function<void()> arrange;
        std::size_t heads, gets;
        const char* content;
    } steps[] = {
        {"unchanged", [] {}, 1, 0, "one"},
        {"a new ETag", [&] { routes.serve(path, dependencyArchive("two"), "\"a2\""); }, 1, 1, "two"},
        {"its folder removed", [&] { ASSERT_TRUE(files().removeItem(dependencyFolder("alpha"))); }, 0, 1, "two"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.arrange();
        backend().clearRequests();
        // The re-check of what is on the device builds the list from the folders; without the
        // folder it lists nothing, so the manifest's list is checked.
        EXPECT_FALSE(checkDependencies({listed}));
        EXPECT_EQ(routes.count("HEAD", path), step.heads);
        EXPECT_EQ(routes.count("GET", path), step.gets);
        EXPECT_EQ(readText(dependencyFolder("alpha") + "/index.js"), step.content);
    }
}

// Only dependency requests carry the QA query item, and only in the QA environment.
TEST_F(NUVPackageRefreshTest, TheQAItemGoesOnDependencyRequestsInQA) {
    routes.serve(ContentHostRoutes::SharedPath, sharedArchive("s"), "\"s1\"");
    routes.serve(ContentHostRoutes::QSPPath, ContentHostRoutes::zip({{"qsp.html", "q"}}), "\"q1\"");
    routes.serve(ContentHostRoutes::dependencyPath("alpha"), dependencyArchive("a"), "\"a1\"");
    for (const char* environment : {"LOCAL", "QA"}) {
        SCOPED_TRACE(environment);
        // Without this the QA pass would find the packages of the LOCAL pass, and its first checks
        // would no longer be plain fetches.
        clearContent();
        taskstest::world().useEnvironment(environment);
        backend().clearRequests();
        // Each check runs twice so that both kinds of request are seen: the first fetches with
        // GET, the second finds the stored ETag and asks with HEAD.
        EXPECT_FALSE(checkDependencies({"public/zova-dependencies/alpha.zip?v=3"}));
        EXPECT_FALSE(checkDependencies({"public/zova-dependencies/alpha.zip?v=3"}));
        EXPECT_FALSE(checkShared());
        EXPECT_FALSE(checkShared());
        EXPECT_FALSE(checkQSP());
        EXPECT_FALSE(checkQSP());
        bool qa = std::string(environment) == "QA";
        std::size_t dependencyRequests = 0;
        for (const auto& request : backend().requests()) {
            SCOPED_TRACE(request.method + " " + request.path + "?" + request.query);
            bool dependency = request.path == ContentHostRoutes::dependencyPath("alpha");
            if (dependency) {
                ++dependencyRequests;
                // The environment item is appended to the query the address already has; "v=3"
                // must stay in front of it.
                EXPECT_EQ(request.query, qa ? "v=3&env=zovaqa" : "v=3");
            } else {
                EXPECT_EQ(request.query, "");
            }
        }
        // Three kinds of package times two requests make 6, of which 2 are for the dependency. The
        // counts also keep the loop above from passing on an empty log.
        EXPECT_EQ(dependencyRequests, 2u);
        EXPECT_EQ(backend().requests().size(), 6u);
    }
}

// Addresses on the content host only, without climbing, user information or another host, naming
// one package; the package name keys the ETag.
TEST_F(NUVPackageRefreshTest, OnlyPlainAddressesOnTheContentHostAreAccepted) {
    const std::string host = backend().baseURL();
    // An accepted address yields its last path part without query and extension:
    // "public/zova-dependencies/alpha.zip?v=2" gives "alpha", and so does a bare "alpha". Encoded
    // forms are refused like plain ones, as "%2e%2e" decodes to ".." and "%2F" to a slash. The
    // right host and port are not enough either: user information or another scheme is refused.
    struct Case {
        std::string dependency;
        std::optional<std::string> package;  // none: refused
    } cases[] = {
        {"public/zova-dependencies/alpha.zip", "alpha"},
        {"/public/zova-dependencies/alpha.zip", "alpha"},
        {host + "/public/zova-dependencies/alpha.zip", "alpha"},
        {"public/zova-dependencies/alpha.zip?v=2", "alpha"},
        {"alpha", "alpha"},
        {"", std::nullopt},
        {"public/../../etc/alpha.zip", std::nullopt},
        {"public/%2e%2e/alpha.zip", std::nullopt},
        {"public/a%2F..%2Falpha.zip", std::nullopt},
        {"//evil.example/public/alpha.zip", std::nullopt},
        {"///public/alpha.zip", std::nullopt},
        {"http://evil.example/public/alpha.zip", std::nullopt},
        {"http://user@127.0.0.1:" + std::to_string(backend().port()) + "/public/alpha.zip", std::nullopt},
        {"https://127.0.0.1:" + std::to_string(backend().port()) + "/public/alpha.zip", std::nullopt},
        {"public/zova-dependencies/", std::nullopt},
        {"public/zova-dependencies/.zip", std::nullopt},
        {"public\\alpha.zip", std::nullopt},
        {"public/al\npha.zip", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dependency);
        platform::Error error;
        EXPECT_EQ(NUVDependencyContentNetworkService::packageName(c.dependency, &error), c.package);
        if (c.package) continue;
        EXPECT_EQ(error.code, 9000);
        // A refused one fails the check at once, before any request, and deletes nothing.
        backend().clearRequests();
        // Many refused addresses end in "alpha.zip", so a folder of that name stands ready to show
        // any deletion made before the address was judged.
        ASSERT_TRUE(files().createDirectory(dependencyFolder("alpha"), true));
        Reported reported;
        NUVDependencyContentNetworkService::checkDependencyContents({c.dependency}, reported.completion());
        // No wait here: the refusal must arrive before the call returns.
        EXPECT_EQ(reported.calls, 1);
        EXPECT_TRUE(reported.lastError());
        EXPECT_TRUE(backend().requests().empty());
        EXPECT_TRUE(files().isDirectory(dependencyFolder("alpha")));
    }
}

// The folder follows the reply's suggested name (without its extension), which must name one
// folder; the ETag stays under the listed package's name.
TEST_F(NUVPackageRefreshTest, TheDependencyFolderFollowsTheSuggestedName) {
    const std::string path = ContentHostRoutes::dependencyPath("alpha");
    routes.serve(path, dependencyArchive("renamed"), "\"a1\"", "alpha-2.zip");
    // The leftover folder tells replacing from merging: unpacking over the old content would leave
    // "stale" in place.
    ASSERT_TRUE(files().createDirectory(dependencyFolder("alpha-2") + "/stale", true));
    EXPECT_FALSE(checkDependencies({"public/zova-dependencies/alpha.zip"}));
    EXPECT_EQ(readText(dependencyFolder("alpha-2") + "/index.js"), "renamed");
    EXPECT_FALSE(files().fileExists(dependencyFolder("alpha-2") + "/stale"));
    // The folder is "alpha-2", but the next check knows only the listed address, so the ETag has
    // to be found under "alpha".
    EXPECT_EQ(NUVDependencyContentPersistentService::etagForContentNamed("alpha"), "\"a1\"");

    // Without the extension, ".zip" leaves an empty name and "..zip" leaves ".". Joined to the
    // root path, both would mean the root folder of all dependencies instead of a folder inside
    // it.
    for (const char* name : {".zip", "..zip"}) {
        SCOPED_TRACE(name);
        routes.serve(path, dependencyArchive("x"), "\"a2\"", name);
        auto error = checkDependencies({"public/zova-dependencies/alpha.zip"});
        EXPECT_TRUE(error);
        // "a1" was stored by the fetch above, so the failed one must also have removed the earlier
        // ETag.
        EXPECT_EQ(NUVDependencyContentPersistentService::etagForContentNamed("alpha"), std::nullopt);
    }
}

// The links are made and replaced; an archive entry under "shared/" never writes through the link.
TEST_F(NUVPackageRefreshTest, LinksReachTheSharedAndDependencyContent) {
    routes.serve(ContentHostRoutes::SharedPath, sharedArchive("s"), "\"s1\"");
    ASSERT_FALSE(checkShared());
    auto package = zova::NUVPersistentService::learnAssetPackageFolderPath(77);
    ASSERT_TRUE(package);
    // Whatever stood there before goes.
    ASSERT_TRUE(files().createDirectory(*package + "/shared/old", true));
    ASSERT_TRUE(platform::writeFileAtomically(*package + "/zova-dependencies", platform::Data{'x'}));
    // The second argument picks the package folder: true for the learn package, false for the
    // communication package used with 78 further down.
    EXPECT_TRUE(NUVSharedContentPersistentService::recreateSharedContentSymLinkForAsset(77, true));
    EXPECT_TRUE(NUVDependencyContentPersistentService::reCreateDependencyContentSymLinkForAsset(77, true));
    EXPECT_TRUE(NUVSharedContentPersistentService::recreateSharedContentSymLinkForCourse());
    EXPECT_EQ(files().destinationOfSymbolicLink(*package + "/shared"), sharedFolder());
    EXPECT_EQ(files().destinationOfSymbolicLink(*package + "/zova-dependencies"),
              NUVDependencyContentPersistentService::depencyContentRootFolderPath());
    EXPECT_EQ(files().destinationOfSymbolicLink(zova::NUVPersistentService::courseQSPPath() + "/shared"), sharedFolder());
    // Read through the link, which shows that it resolves to the content and does not merely hold
    // the right path.
    EXPECT_EQ(readText(*package + "/shared/lib/shared.js"), "s");
    // Made again over the link itself.
    EXPECT_TRUE(NUVSharedContentPersistentService::recreateSharedContentSymLinkForAsset(77, true));
    EXPECT_EQ(files().destinationOfSymbolicLink(*package + "/shared"), sharedFolder());
    auto communication = zova::NUVPersistentService::communicationAssetPackageFolderPath(78);
    ASSERT_TRUE(communication);
    EXPECT_TRUE(NUVSharedContentPersistentService::recreateSharedContentSymLinkForAsset(78, false));
    EXPECT_EQ(files().destinationOfSymbolicLink(*communication + "/shared"), sharedFolder());

    // The package folder already holds "shared" as a link, so writing this entry by its path would
    // land in the shared folder and change the file for each package linked to it.
    const std::string climbing = ContentHostRoutes::zip({{"shared/lib/shared.js", "overwritten"}});
    ASSERT_TRUE(platform::writeFileAtomically(*package + "/package.zip", platform::Data(climbing.begin(), climbing.end())));
    platform::Error error;
    EXPECT_FALSE(zova::NUVPersistentService::unzipContent(*package + "/package.zip", &error));
    // Still "s" and not "overwritten": besides reporting failure, the unpacking left the file
    // behind the link alone.
    EXPECT_EQ(readText(sharedFolder() + "/lib/shared.js"), "s");
}

// The QSP package: fetched through the API service when nothing is stored, its ETag stored after
// a good unpack; the same ETag fetches nothing; a failed unpack completes without an error and
// stores no ETag, so the next check fetches again.
TEST_F(NUVPackageRefreshTest, TheQSPPackageIsRefreshedByItsETag) {
    routes.serve(ContentHostRoutes::QSPPath, ContentHostRoutes::zip({{"qsp/index.html", "one"}}), "\"q1\"");
    EXPECT_FALSE(checkQSP());
    const std::string folder = NUVCourseQSPPersistentService::courseQSPPath();
    EXPECT_EQ(readText(folder + "/qsp/index.html"), "one");
    EXPECT_EQ(NUVCourseQSPPersistentService::etag(), "\"q1\"");
    auto gets = backend().requests();
    // A single request, since with nothing stored there is no ETag to compare and no HEAD is sent.
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets.front().method, "GET");
    EXPECT_EQ(gets.front().header("Auth-Token"), "auth-1001");
    // The closing slash matters: relative names resolve beneath a base address only if it ends in
    // one; otherwise its last part would be replaced.
    EXPECT_EQ(NUVCourseQSPPersistentService::courseQSPFilePathUrl(), "file://" + folder + "/");

    backend().clearRequests();
    EXPECT_FALSE(checkQSP());
    EXPECT_EQ(routes.count("HEAD", ContentHostRoutes::QSPPath), 1u);
    EXPECT_EQ(routes.count("GET", ContentHostRoutes::QSPPath), 0u);

    // "q2" differs from the stored "q1", so the package is fetched and the unpacking fails. "q1"
    // stays stored, and the next check again sees a difference. The shared content behaves
    // differently: there a failed fetch removes the ETag.
    routes.serve(ContentHostRoutes::QSPPath, "<html>not an archive</html>", "\"q2\"");
    EXPECT_FALSE(checkQSP());
    EXPECT_EQ(NUVCourseQSPPersistentService::etag(), "\"q1\"");
    routes.serve(ContentHostRoutes::QSPPath, ContentHostRoutes::zip({{"qsp/index.html", "two"}}), "\"q2\"");
    // With the ETag gone, the next check skips the HEAD and goes straight to the GET, as the count
    // of 0 below shows.
    NUVCourseQSPPersistentService::deleteETag();
    backend().clearRequests();
    EXPECT_FALSE(checkQSP());
    EXPECT_EQ(routes.count("HEAD", ContentHostRoutes::QSPPath), 0u);
    EXPECT_EQ(readText(folder + "/qsp/index.html"), "two");
    EXPECT_EQ(NUVCourseQSPPersistentService::etag(), "\"q2\"");

    routes.failGets(ContentHostRoutes::QSPPath, BackendReply::json("{}", 500));
    // Needed to reach the failing GET: with "q2" stored and served, the HEAD would match and
    // nothing would be fetched. Unlike a failed unpack, a failed request is reported as an error.
    NUVCourseQSPPersistentService::deleteETag();
    EXPECT_TRUE(checkQSP());
    EXPECT_EQ(NUVCourseQSPPersistentService::etag(), std::nullopt);
}

// The dependency ETags: one dictionary, each change writes it anew and drops the legacy key;
// deleting all removes the root and every ETag.
TEST_F(NUVPackageRefreshTest, DependencyETagsAreOneDictionary) {
    auto& defaults = platform::UserDefaults::standard();
    ASSERT_TRUE(defaults.set(NUVDependencyContentPersistentService::LegacyETagKey, "old"));
    NUVDependencyContentPersistentService::saveETag("\"a\"", "alpha");
    EXPECT_FALSE(defaults.object(NUVDependencyContentPersistentService::LegacyETagKey));
    NUVDependencyContentPersistentService::saveETag("\"b\"", "beta");
    // Setting none is expected to leave the dictionary as it is; both entries are still there in
    // the next check.
    NUVDependencyContentPersistentService::setDependencyContentETagObject(std::nullopt);
    EXPECT_EQ(NUVDependencyContentPersistentService::dependencyContentETagObject(),
              (platform::Dictionary{{"alpha", "\"a\""}, {"beta", "\"b\""}}));
    // Saving none for one name removes only that entry and keeps "beta".
    NUVDependencyContentPersistentService::saveETag(std::nullopt, "alpha");
    EXPECT_EQ(NUVDependencyContentPersistentService::dependencyContentETagObject(), (platform::Dictionary{{"beta", "\"b\""}}));
    ASSERT_TRUE(files().createDirectory(dependencyFolder("beta"), true));
    // Set a second time because the first save above already dropped it; deleting everything must
    // remove it on its own account.
    ASSERT_TRUE(defaults.set(NUVDependencyContentPersistentService::LegacyETagKey, "old"));
    NUVDependencyContentPersistentService::deleteAllDependencyContent();
    EXPECT_FALSE(defaults.object(NUVDependencyContentPersistentService::ETagKey));
    EXPECT_FALSE(defaults.object(NUVDependencyContentPersistentService::LegacyETagKey));
    EXPECT_TRUE(NUVDependencyContentPersistentService::currentlyDownloadedDependencyFolderList().empty());
}

}  // namespace
}  // namespace packagerefreshtest
