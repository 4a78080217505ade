// 2 000 is-completed queries and 2 000 unknown routes (each trying all 51 rows) classified,
// dispatched and answered on the scripted engine, against a baseline that only decodes and parses
// each payload and writes the reply text. Target: at most 3 x.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/web/JavaScriptText.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "bench/support/SideBySide.hpp"

namespace {

// Used for both kinds, so each round handles 4000 requests, of which 2000 should be answered on
// the page.
constexpr int callsOfEachKind = 2000;

// The payload travels inside a path and is decoded twice on arrival, so it is encoded twice here.
// A double quote becomes %22 and then %2522.
std::string encodedTwice(const std::string& json) {
    return platform::percentEncode(platform::percentEncode(json, platform::URLCharacterSet::PathSegment),
                                   platform::URLCharacterSet::PathSegment);
}

// The engine is held by pointer so it can be installed in the constructor body, after the log
// level and the container root are set. Declared first, it is also destroyed last, after the web
// view and the store.
struct Setup {
    std::unique_ptr<platform::ScriptedWebEngine::Installation> engine;
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<zova::NUVLearnAssetUserData> learn;
    std::shared_ptr<platform::WebView> web;
    std::shared_ptr<platform::ViewController> host = std::make_shared<platform::ViewController>();
    std::vector<platform::URLRequest> requests;

    Setup() {
        // Messages below Error are held back, so writing them does not add to the dispatcher's
        // time.
        platform::Log::setMinimumLevel(platform::Log::Level::Error);
        auto root = std::filesystem::temp_directory_path() / ("zova-bench-dispatch-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        platform::AppContainer::setRoot(root.string());
        // Installed before the web view is made below, so that the view runs on the scripted
        // engine.
        engine = std::make_unique<platform::ScriptedWebEngine::Installation>();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        (void)zova::registerStoreEntities(builder);
        (void)zova::registerLearnEntities(builder);
        (void)zova::registerCommunicationsEntities(builder);
        (void)zova::registerEventEntities(builder);
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        auto metaData = store->mainObjectContext()->insert<zova::NUVLearnAssetMetaData>();
        metaData->setAssetID(2007);
        metaData->setPartNumber("ZV-2007");
        learn = store->mainObjectContext()->insert<zova::NUVLearnAssetUserData>();
        learn->setAssetID(2007);
        // Both sides read this flag for their replies, and the check at the end expects true in
        // the answer's text.
        learn->setIsCompleted(true);
        learn->setMetaData(metaData);
        web = platform::WebView::make({{0, 0}, {375, 667}});
        // The two kinds alternate and share one payload for each i, so they differ just in the
        // route. Identifiers run from 1 to 2000.
        for (int i = 0; i < callsOfEachKind; ++i) {
            std::string payload = encodedTwice(R"({"successCallback":"ZovaCallbacks.done","identifier":)" +
                                               std::to_string(i + 1) + "}");
            requests.emplace_back(*platform::URL::parse("file:///zova/isAssetCompleted/" + payload));
            requests.emplace_back(*platform::URL::parse("file:///zova/noSuchRouteAtAll/" + payload));
        }
    }
};

Setup& setup() {
    static Setup made;
    return made;
}

// Each request is classified first and is dispatched if it counts as one for the script engine,
// the same two steps for known and unknown routes.
void ours() {
    Setup& s = setup();
    for (const auto& request : s.requests)
        if (zova::NUVContentRequestHandler::isJavaScriptEngineRequest(request))
            zova::NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(request, s.learn, std::nullopt, s.web,
                                                                                   s.host);
    // The answers' completions, as the page would see them.
    platform::RunLoop::main().drainOnce();
}

// Adds up the reply lengths across all rounds and is handed to DoNotOptimize at the end, so the
// compiler cannot drop the building of the replies.
std::size_t baselineWritten = 0;

// Decodes, parses and writes a reply for all 4000 requests, unknown routes included, without
// choosing a route or touching the web view.
void baseline() {
    Setup& s = setup();
    for (const auto& request : s.requests) {
        std::string path = *platform::percentDecode(request.url.percentEncodedPath());
        // The first slash is at 0 and the second at 5, so the search from 6 finds the one after
        // the route's name. For isAssetCompleted that is 22, and the payload starts at 23. The
        // view points into path, which must outlive it.
        std::string_view rest = std::string_view(path).substr(path.find('/', 6) + 1);
        // The second decoding, which undoes the inner layer left by encodedTwice and gives the
        // JSON text.
        auto json = platform::percentDecode(rest);
        auto payload = platform::JSON::parse(*json, nullptr);
        const platform::Dictionary* object = payload->dictionary();
        std::string reply = *(*object)["successCallback"].text() + "(" +
                            std::to_string(*(*object)["identifier"].integerValue()) + ", " +
                            (s.learn->isCompleted().value_or(false) ? "true" : "false") + ");";
        baselineWritten += reply.size();
    }
}

void BM_BridgeDispatch(benchmark::State& state) {
    benchsupport::SideBySide rounds;
    for (auto _ : state)
        for (int i = 0; i < 10; ++i) rounds.round(ours, baseline);
    // Each query must have been answered, and nothing else.
    const auto* page = setup().engine->engine().page(*setup().web);
    // Ten rounds of 2000 queries must leave exactly 20000 evaluations. A missing answer fails
    // this, and so does an extra one, such as a reply to an unknown route. The first script must
    // answer identifier 1.
    if (!page || page->evaluations.size() != 10u * callsOfEachKind ||
        page->evaluations.front().script != "ZovaCallbacks.done(1, true);") {
        state.SkipWithError("the dispatcher did not answer every is-completed query");
        return;
    }
    rounds.report(state, "dispatcher", "baseline");
    benchmark::DoNotOptimize(baselineWritten);
}
// The count checked above holds for one iteration. The page keeps its evaluations, so a second
// would leave 40000 and the check would fail.
BENCHMARK(BM_BridgeDispatch)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
