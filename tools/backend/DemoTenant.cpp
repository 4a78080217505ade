/*
 * Turns a folder of JSON files and packages into a running demo tenant on a local HTTP server. The
 * constructor reads the data into memory and throws when a required file is missing or malformed,
 * so trouble shows before any request. Calling install then registers the sign-in, learner,
 * configuration and content routes, partly here and partly through the endpoint members. Sign-in
 * hands out the tenant's fixed auth token, which most of the other routes here expect back in the
 * "Auth-Token" header. The handlers set here answer from copies made at install and keep no
 * changes that requests ask for.
 */
#include "tools/backend/DemoTenant.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/Clock.hpp"
#include "tools/backend/EndpointReplies.hpp"
#include "tools/backend/RewardCodeEndpoints.hpp"
#include "tools/backend/core/FolderArchive.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zova::backend {
namespace {

// Fourteen days, that is 1,209,600,000 ms. The LL suffix makes the product 64-bit, which an int
// could no longer hold from 25 days on.
constexpr std::int64_t TokenLifetimeMilliseconds = 14LL * 24 * 3600 * 1000;

// Takes the bytes as they are, so it serves for ZIP archives as well as for text. The exception
// names the path, which tells a missing data file at startup.
std::string readText(const std::string& path) {
    auto bytes = platform::readFile(path);
    if (!bytes) throw std::runtime_error("demo tenant: cannot read " + path);
    return std::string(bytes->begin(), bytes->end());
}

// Returns a copy of the parsed object, as the parsed value itself ends with this function.
platform::Dictionary readObject(const std::string& path) {
    auto value = platform::JSON::parse(readText(path));
    if (!value || !value->dictionary()) throw std::runtime_error("demo tenant: " + path + " is not a JSON object");
    return *value->dictionary();
}

std::string json(const platform::Value& value) { return platform::JSON::write(value).value_or("{}"); }

// The message is for people; the "errorCode" stays the same whether the sign-on token was wrong or
// the auth token is missing.
BackendReply unauthorized(const std::string& message) {
    return BackendReply::json(json(platform::Dictionary{{"errorCode", "UNAUTHORIZED"}, {"message", message}}), 401);
}

// For routes where the status alone is the answer and no body is expected.
BackendReply empty(int status = 200) {
    BackendReply reply;
    reply.status = status;
    return reply;
}

std::string route(const std::string& path) { return std::string(DemoTenant::BasePath) + path; }

// A package file the data names, relative to the data folder and inside it.
std::string readPackage(const std::string& dataDirectory, const platform::Value& file, const char* namedIn) {
    // Null when the data gives something other than a text here, which the check below refuses
    // together with an empty name.
    const std::string* relative = file.text();
    // Refuses two dots anywhere in the name, so "a..b.zip" is turned down as well as "../b.zip".
    // The exception says which data file holds the entry.
    if (!relative || relative->empty() || relative->find("..") != std::string::npos || relative->front() == '/')
        throw std::runtime_error(std::string("demo tenant: ") + namedIn + " names a package outside the data folder");
    const std::string path = dataDirectory + "/" + *relative;
    // A folder is a package kept readable in the tree; it is served as its ZIP.
    std::error_code error;
    // With the error code passed in, a path that does not exist counts as no folder instead of
    // throwing here; readText then throws with the path in its message.
    if (std::filesystem::is_directory(path, error)) return FolderArchive::zip(path);
    return readText(path);
}

// The content host's public pages: the address prefixes of each kind (as the app builds them,
// followed by "<locale>/...") and the file name the download suggests.
struct PublicPage {
    // Also the key under which the constructor files this page's packages, so it has to match the
    // name used in pages.json.
    const char* kind;
    // Each prefix ends in a slash, so what follows it in a request begins directly with the
    // locale.
    std::vector<const char*> prefixes;
    const char* suggestedName;
};

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<PublicPage>& publicPages() {
    static const std::vector<PublicPage> pages{
        {"welcome", {"/public/zova_about/1.0/", "/zova_welcome/1.0/"}, "WELCOME.zip"},
        {"help", {"/public/zova_help/1.0/"}, "HELP.zip"},
        {"faq", {"/public/zova_faq/1.0/"}, "FAQ.zip"},
        {"tos", {"/public/zova_tos/1.0/"}, "TOS.zip"},
    };
    return pages;
}

// The device-registration page's address, followed by "<locale>/index.html".
constexpr const char* DeviceRegistrationPagePrefix = "/public/zova_device/";

// Continues behind the inserted text, so the replacement is not searched again. The searched text
// must not be empty, or the loop would not end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

// The folder is a macro fixed at compile time, so a binary moved to another machine needs its data
// folder passed explicitly.
std::string DemoTenant::defaultDataDirectory() { return ZOVA_BACKEND_DATA_DIR; }

// Members are initialised in the order the class declares them, whatever the order of this list.
// The viewer's initialiser reads assets_, so assets_ must stay declared before viewer_. An
// exception from any of these reads ends the construction, so no half-loaded tenant exists.
DemoTenant::DemoTenant(const std::string& dataDirectory)
    : tenant_(readObject(dataDirectory + "/tenant.json")),
      learner_(readObject(dataDirectory + "/learner.json")),
      configuration_(readText(dataDirectory + "/configuration.json")),
      localizations_(readObject(dataDirectory + "/localizations.json")),
      metrics_(MetricsEndpoint::bundleSalt(), readText(dataDirectory + "/metrics.json")),
      assets_(readObject(dataDirectory + "/assets.json")),
      appState_(dataDirectory + "/images"),
      achievements_(readText(dataDirectory + "/achievements.json")),
      admin_(AdminEndpoints::fromJSON(readText(dataDirectory + "/admin.json"))),
      programs_(dataDirectory),
      events_(dataDirectory),
      recommendations_(dataDirectory),
      streaks_(dataDirectory),
      discover_(dataDirectory),
      selfService_(dataDirectory),
      assessments_(dataDirectory),
      viewer_(dataDirectory, assets_["viewerPages"].dictionary() ? *assets_["viewerPages"].dictionary() : platform::Dictionary{}) {
    // Kept as raw archive bytes in a string; install hands a copy to the route that serves it.
    sharedContent_ = readText(dataDirectory + "/packages/shared-content.zip");
    communications_ = readObject(dataDirectory + "/communications.json");
    // Learning assets and communications download their packages by ID on the same route.
    for (const auto& [file, listing] : {std::pair{"assets.json", &assets_}, std::pair{"communications.json", &communications_}}) {
        // A listing without a "downloadablePackages" object is passed over; packages are optional
        // in both files.
        const platform::Dictionary* packages = (*listing)["downloadablePackages"].dictionary();
        if (!packages) continue;
        // The packages are read here, once, so a later change on disk is not seen until a new
        // tenant is made. Both files fill one table, so an ID should be used in only one of them.
        for (const auto& [ID, name] : *packages) packages_.set(ID, readPackage(dataDirectory, name, file));
    }
    // The file maps a kind to an object of codes and package names, for example "help" to "en_US"
    // to a file. The codes are locales for the public pages, while the quiz page uses the code
    // "page".
    for (const auto& [kind, locales] : readObject(dataDirectory + "/pages.json")) {
        platform::Dictionary byLocale;
        if (const platform::Dictionary* files = locales.dictionary())
            for (const auto& [code, file] : *files)
                byLocale.set(code, readPackage(dataDirectory, file, "pages.json"));
        // A kind whose value is not an object still gets an entry, an empty one, so its pages
        // answer 404.
        pages_.set(kind, std::move(byLocale));
    }
    roles_ = readObject(dataDirectory + "/roles.json");
    uploadLinks_ = readObject(dataDirectory + "/uploads.json");
    // The hosted-video catalogue has a document for each hosted video asset (a video id of 1 or
    // more; 0 names a stream video).
    const platform::Dictionary media = readObject(dataDirectory + "/media.json");
    // Without a "playback" object the endpoints are made from an empty dictionary, so this part of
    // media.json may be left out.
    playback_ = PlaybackEndpoints(media["playback"].dictionary() ? *media["playback"].dictionary() : platform::Dictionary{});
    // The short videos of the feed are hosted videos too.
    const platform::Dictionary shortVideos = readObject(dataDirectory + "/shortvideos.json");
    // The pointers lead into assets_ and shortVideos, which both outlive the loop. One is null
    // when its file has no such list.
    for (const platform::Array* list : {assets_["reply"]["assets"].array(), shortVideos["assets"].array()}) {
        if (!list) continue;
        for (const platform::Value& asset : *list)
            if (auto videoID = asset["videoID"].integerValue(); videoID && *videoID >= 1) {
                // The subtitle languages are in media.json under the video ID written as text, so
                // video 7 is looked up as "7". A video without an entry there still joins the
                // catalogue, with no languages.
                std::vector<std::string> languages;
                if (const platform::Array* tags = media["subtitleLanguages"][std::to_string(*videoID)].array())
                    for (const platform::Value& tag : *tags)
                        if (auto text = tag.textValue()) languages.push_back(*text);
                media_.addCatalogVideo(std::to_string(*videoID), asset["title"].textValue().value_or(""), std::move(languages));
            }
    }
    // The parsed value is thrown away: the configuration stays text, because the server's address
    // is put into it later. The check makes a broken file fail here instead of in the app's first
    // request.
    if (!platform::JSON::parse(configuration_))
        throw std::runtime_error("demo tenant: configuration.json is not JSON");
}

// The sign-on token that the authentication route compares with. A tenant file without it gives an
// empty text, not an exception.
std::string DemoTenant::accountToken() const { return tenant_["demoAccount"]["token"].textValue().value_or(""); }
std::string DemoTenant::userName() const { return tenant_["demoAccount"]["userName"].textValue().value_or(""); }
// Read from the same object that the authentication route sends as its reply, so the token handed
// out and the token checked later cannot differ.
std::string DemoTenant::authToken() const { return tenant_["authentication"]["authToken"].textValue().value_or(""); }

// Works on a copy, so one tenant can be installed on several servers and each gets its own address
// in its configuration.
std::string DemoTenant::configurationFor(const LocalBackend& backend) const {
    std::string configuration = configuration_;
    replaceAll(configuration, BaseURLPlaceholder, backend.baseURL());
    return configuration;
}

// The server's base URL must be settled before this call, as the configuration and the asset
// replies are written with it here. The handlers set in this class capture copies, so none of them
// refers back to the tenant.
void DemoTenant::install(LocalBackend& backend) const {
    const std::string token = accountToken();
    const std::string auth = authToken();
    const platform::Dictionary authentication = tenant_["authentication"].dictionary()
                                                    ? *tenant_["authentication"].dictionary()
                                                    : platform::Dictionary{};
    // The header is an optional, so a request without it does not match the token.
    auto signedIn = [auth](const RecordedRequest& request) { return request.header("Auth-Token") == auth; };

    backend.setHandler("POST", route("/authentication"), [token, authentication](const RecordedRequest& request) {
        bool accepted = false;
        // The "validateVxToken" header decides where the token is looked for. When it is "true"
        // only the token header counts, and a right token in the body does not help; otherwise
        // only the body's "pdAuthToken" counts.
        if (request.header("validateVxToken") == "true") {
            accepted = request.header("X-Trelby-Vx-Token") == token;
        } else if (auto body = platform::JSON::parse(request.body)) {
            accepted = (*body)["pdAuthToken"].textValue() == token;
        }
        if (!accepted) return unauthorized("The sign-on token is not valid.");
        // Copied for each request, because the captured object is const and the expiry has to be
        // new each time.
        platform::Dictionary reply = authentication;
        // Counted from the moment of the request: a sign-in at 1,700,000,000,000 ms expires at
        // 1,701,209,600,000 ms.
        reply.set("expirationTimestamp",
                  platform::Clock::shared().now().millisecondsSince1970() + TokenLifetimeMilliseconds);
        return BackendReply::json(json(reply));
    });
    backend.setHandler("GET", route("/learner"), [signedIn, learner = learner_](const RecordedRequest& request) {
        if (!signedIn(request)) return unauthorized("Sign in first.");
        return BackendReply::json(json(learner));
    });
    // Accepted but not stored: "/learner" goes on replying with the learner of the data file.
    backend.setHandler("PUT", route("/learner/preferredLocale/*"), [signedIn](const RecordedRequest& request) {
        return signedIn(request) ? BackendReply::json("{}") : unauthorized("Sign in first.");
    });
    // Only the answer is given; the tenant's token is a fixed text, so there is no session to
    // remove.
    backend.setHandler("DELETE", route("/authentication/authtoken"), [signedIn](const RecordedRequest& request) {
        return signedIn(request) ? empty() : unauthorized("Sign in first.");
    });
    backend.setHandler("GET", route("/telemetry/token"),
                       [signedIn, telemetry = tenant_["telemetryToken"]](const RecordedRequest& request) {
                           return signedIn(request) ? BackendReply::json(json(telemetry))
                                                    : unauthorized("Sign in first.");
                       });
    tarvish_.install(backend);
    // Needs no auth token, so the configuration can be read before signing in. The text is made
    // once, here, and repeated for each request.
    backend.setHandler("GET", route("/configuration"), [configuration = configurationFor(backend)](const RecordedRequest&) {
        return BackendReply::json(configuration);
    });
    // Taken once, so every request sees the same refresh time until the tenant is installed again.
    const std::int64_t startTime = platform::Clock::shared().now().millisecondsSince1970();
    backend.setHandler("GET", route("/configuration/audienceLastRefreshTime"), [startTime](const RecordedRequest&) {
        return BackendReply::json(json(platform::Dictionary{{"refreshTime", startTime}}));
    });
    for (const char* method : {"PUT", "POST"}) {
        // Made a std::string first so that the characters are compared; comparing the two pointers
        // would not tell whether the texts are equal.
        const char* path = std::string(method) == "PUT" ? "/learner/pushNotification" : "/learner/pushNotification/update";
        backend.setHandler(method, route(path), [signedIn](const RecordedRequest& request) {
            return signedIn(request) ? empty() : unauthorized("Sign in first.");
        });
    }
    // "/localizations/en_US,de_DE": the table sets of those locales by code; "prelogin?locale=en_US":
    // that locale's table set itself.
    backend.setHandler("GET", route("/localizations/*"), [localizations = localizations_](const RecordedRequest& request) {
        // Takes what follows the last slash, which is either a comma-separated list of locale
        // codes or the word "prelogin".
        std::string list = request.path.substr(request.path.rfind('/') + 1);
        if (list == "prelogin") {
            const std::string prefix = "locale=";
            // The rfind from position 0 tests whether the query begins with the prefix; everything
            // after it is taken as the code. "locale=en_US" looks up "en_US", and an unknown code
            // or another query gives an empty object.
            const platform::Value* set =
                request.query.rfind(prefix, 0) == 0 ? localizations.find(request.query.substr(prefix.size())) : nullptr;
            return BackendReply::json(set ? json(*set) : "{}");
        }
        platform::Dictionary reply;
        // For "en_US,de_DE", 11 characters long, the first round takes positions 0 to 4 and moves
        // to 6; the second finds no comma, takes the rest and moves to 12, which ends the loop.
        for (std::size_t start = 0; start <= list.size();) {
            std::size_t end = list.find(',', start);
            if (end == std::string::npos) end = list.size();
            std::string code = list.substr(start, end - start);
            // Codes without tables are left out without an error, so a list of unknown locales
            // gets an empty object.
            if (const platform::Value* table = localizations.find(code)) reply.set(code, *table);
            start = end + 1;
        }
        return BackendReply::json(json(reply));
    });
    metrics_.install(backend, auth);
    installAssets(backend);
    appState_.install(backend, auth);
    installCommunications(backend);
    installOfflineUploads(backend);
    installUploadLinks(backend);
    installRoles(backend);
    installPublicPages(backend);
    achievements_.install(backend, auth);
    admin_.install(backend);
    RewardCodeEndpoints::install(backend, auth);
    // The content host's shared web content, with the ETag of its version (HEAD answers the same
    // headers).
    backend.setHandler("GET", "/public/shared.zip", [archive = sharedContent_](const RecordedRequest&) {
        auto reply = BackendReply::text(archive, "application/zip");
        // The tag is a fixed text, not computed from the archive. Whoever changes the archive must
        // change the tag too, or clients that compare tags will keep their old copy.
        reply.headers.emplace_back("ETag", "\"shared-content-1\"");
        return reply;
    });
    programs_.install(backend, auth);
    events_.install(backend, auth);
    recommendations_.install(backend, auth);
    streaks_.install(backend, auth);
    discover_.install(backend, auth);
    selfService_.install(backend, auth, token);
    media_.install(backend);
    playback_.install(backend);
    assessments_.install(backend, auth);
    viewer_.install(backend, auth);
    // The device-registration page of each locale: a page of ours, no script.
    backend.setHandler("GET", std::string(DeviceRegistrationPagePrefix) + "*", [](const RecordedRequest& request) {
        // Neither sign-in nor the locale in the path is checked: each path under the prefix that
        // ends in "/index.html" gets the same page.
        if (!request.path.ends_with("/index.html")) return BackendReply::text("<html><body>Not found</body></html>", "text/html", 404);
        return BackendReply::text(
            "<html><head><meta charset=\"utf-8\"><title>Register this device</title></head><body>"
            "<h1>Register this device</h1>"
            "<p>Registering links this device to you as your program device, so your program can count on it.</p>"
            "<p>You can register it later from your account page.</p></body></html>",
            "text/html");
    });
    // The maintenance page the configuration names: not in maintenance.
    backend.setHandler("GET", "/maintenance", [](const RecordedRequest&) {
        return BackendReply::text("<html><body>Zova is available.</body></html>", "text/html", 503);
    });
}

// Works out all it can while installing: the list as finished text, the known IDs and the content
// address of each asset. The handlers then only check the token and look things up.
void DemoTenant::installAssets(LocalBackend& backend) const {
    const std::string auth = authToken();
    auto signedIn = [auth](const RecordedRequest& request) { return request.header("Auth-Token") == auth; };
    const platform::Value reply = assets_["reply"];
    // The asset IDs the list holds, for the routes that name one.
    auto known = std::make_shared<std::vector<std::string>>();
    // Only integer IDs are noted, turned into text because the routes compare them with a piece of
    // the path.
    if (const platform::Array* list = reply["assets"].array())
        for (const platform::Value& asset : *list)
            if (auto ID = asset["assetID"].integerValue()) known->push_back(std::to_string(*ID));
    auto isKnown = [known](const std::string& ID) { return std::find(known->begin(), known->end(), ID) != known->end(); };
    // "/assets/download/1001" gives "1001". A path ending in a slash gives an empty text.
    auto lastComponent = [](const RecordedRequest& request) { return request.path.substr(request.path.rfind('/') + 1); };

    // The images the data names on its content-delivery host come from this server's "/images/".
    std::string body = replies::onThisServer(json(reply), backend.baseURL());
    backend.setHandler("GET", route("/assets"), [signedIn, body](const RecordedRequest& request) {
        return signedIn(request) ? BackendReply::json(body) : unauthorized("Sign in first.");
    });
    backend.setHandler("GET", route("/assets/download/*"),
                       [signedIn, lastComponent, packages = packages_](const RecordedRequest& request) {
                           if (!signedIn(request)) return unauthorized("Sign in first.");
                           const platform::Value* package = packages.find(lastComponent(request));
                           // An unknown ID gets 404; packages of assets and of communications are
                           // found alike, as both are in this table.
                           if (!package || !package->text())
                               return BackendReply::json(json(platform::Dictionary{{"errorCode", "NOT_FOUND"}}), 404);
                           // A document asset downloads as the document itself, under a name of its
                           // own (the app renames a download to "<asset ID>.pdf").
                           if (package->text()->starts_with("%PDF-")) {
                               BackendReply reply = BackendReply::text(*package->text(), "application/pdf");
                               reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"document.pdf\"");
                               return reply;
                           }
                           // Whatever does not begin with the PDF mark is sent as a ZIP, so a
                           // package of another type would need a case of its own above.
                           return BackendReply::text(*package->text(), "application/zip");
                       });
    // An asset's address by its content: the page of an HTML asset that has one, the stream of a
    // video or audio asset (both with the stream cookie); nothing for the others.
    auto streamKinds = std::make_shared<std::map<std::string, std::string>>();
    // Maps the asset ID to a path on this server. Assets that match neither case below get no
    // entry, and the address route answers 404 for them.
    if (const platform::Array* list = reply["assets"].array())
        for (const platform::Value& asset : *list) {
            auto ID = asset["assetID"].integerValue();
            if (!ID) continue;
            const std::string key = std::to_string(*ID);
            const std::string extension = asset["assetContentExt"].textValue().value_or("");
            // A viewer page comes first, but only for a "RESOURCE" asset; one of another type
            // falls through to the extension test. Asset 12 with extension "mp4" thus gets
            // "/media/stream/12.m3u8".
            if (auto page = viewer_.pagePath(key); page && asset["resourceAssetType"].textValue() == "RESOURCE")
                (*streamKinds)[key] = *page;
            else if (extension == "mp4" || extension == "mov" || extension == "m4v" || extension == "mp3" || extension == "m4a")
                (*streamKinds)[key] = "/media/stream/" + key + ".m3u8";
        }
    backend.setHandler("GET", route("/assets/asset/url/*"),
                       [signedIn, streamKinds, lastComponent, base = backend.baseURL()](const RecordedRequest& request) {
                           if (!signedIn(request)) return unauthorized("Sign in first.");
                           std::string ID = lastComponent(request);
                           auto address = streamKinds->find(ID);
                           if (address == streamKinds->end())
                               return BackendReply::json(json(platform::Dictionary{{"errorCode", "NOT_FOUND"}}), 404);
                           // The table holds paths only; the server's address is put in front
                           // here, so 12 becomes the base URL followed by "/media/stream/12.m3u8".
                           auto answer = BackendReply::json(json(platform::Dictionary{{"assetURL", base + address->second}}));
                           // The cookie names the asset, for example "ZovaStream=12-demo". Its
                           // path is the root, so a client also sends it with the later requests
                           // for the page or the stream, which have other paths than this one.
                           answer.headers.emplace_back("Set-Cookie", "ZovaStream=" + ID + "-demo; Path=/; HttpOnly");
                           return answer;
                       });
    // The ratings of "/assets/<ID>"; "/assets/favorite" is Discover's (an exact route wins).
    // GCC 12 warns that the rating may be read uninitialized where it goes into the reply, although
    // the check before returned when it holds none: a known false positive of its optimiser with
    // std::optional (GCC bug 80635). The warning is given at the handler's end, hence its extent.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    backend.setHandler("PUT", route("/assets/*"), [signedIn, isKnown, lastComponent](const RecordedRequest& request) {
        if (!signedIn(request)) return unauthorized("Sign in first.");
        auto body = platform::JSON::parse(request.body);
        std::string ID = lastComponent(request);
        // Empty both for a body that is not JSON and for one without a numeric "userRating"; the
        // check below refuses the two alike.
        auto rating = body ? (*body)["userRating"].numberValue() : std::nullopt;
        // 0 to 5 in half steps; 0 clears the learner's rating.
        const double halves = rating ? *rating * 2 : -1;
        // Doubling turns half steps into whole numbers: 3.5 gives 7 and passes, 3.3 gives 6.6 and
        // fails the floor test, 5.5 gives 11 and is out of range. The range is written as a
        // negated test so that a NaN, which fails every comparison, is refused too.
        if (!isKnown(ID) || !rating || !(halves >= 0 && halves <= 10) || std::floor(halves) != halves)
            return BackendReply::json(json(platform::Dictionary{{"errorCode", "BAD_REQUEST"}}), 400);
        // The rating is sent back but not stored, so the asset list keeps the ratings of the data
        // file.
        return BackendReply::json(json(platform::Dictionary{{"totalRating", 1}, {"newRating", *rating}}));
    });
#pragma GCC diagnostic pop
}

// The list and the unread count are fixed when this runs. The marks are accepted without changing
// either, so a message marked as viewed is still counted as unread.
void DemoTenant::installCommunications(LocalBackend& backend) const {
    const std::string auth = authToken();
    auto signedIn = [auth](const RecordedRequest& request) { return request.header("Auth-Token") == auth; };
    // One page: a request for older ones gets none.
    backend.setHandler("GET", route("/communication"),
                       [signedIn, body = json(communications_["reply"])](const RecordedRequest& request) {
                           if (!signedIn(request)) return unauthorized("Sign in first.");
                           // Any query at all counts as a request for older messages; what it says
                           // is not read.
                           return BackendReply::json(request.query.empty() ? body : R"({"communications":[]})");
                       });
    backend.setHandler(
        "GET", route("/communication/unreadcount"),
        [signedIn, count = communications_["unreadCount"].integerValue().value_or(0)](const RecordedRequest& request) {
            if (!signedIn(request)) return unauthorized("Sign in first.");
            return BackendReply::json(json(platform::Dictionary{{"communicationUnreadCount", count}}));
        });
    // The offline upload's marks: a JSON object of lists of items.
    for (const char* mark : {"/communication/viewed", "/communication/flagged", "/communication/delete"})
        backend.setHandler("PUT", route(mark), [signedIn](const RecordedRequest& request) {
            // Only the outer shape is checked, so an empty object passes, while a JSON list or a
            // broken body gets 400. The lists inside are not looked at.
            if (!signedIn(request)) return unauthorized("Sign in first.");
            auto body = platform::JSON::parse(request.body);
            return body && body->dictionary()
                       ? BackendReply::json("{}")
                       : BackendReply::json(json(platform::Dictionary{{"errorCode", "BAD_REQUEST"}}), 400);
        });
}

// Checks uploads only far enough to tell a well-formed one from a broken one, and stores nothing.
void DemoTenant::installOfflineUploads(LocalBackend& backend) const {
    const std::string auth = authToken();
    auto signedIn = [auth](const RecordedRequest& request) { return request.header("Auth-Token") == auth; };
    // A support case: a multipart form that names its case.
    backend.setHandler("POST", route("/feedback"), [signedIn](const RecordedRequest& request) {
        if (!signedIn(request)) return unauthorized("Sign in first.");
        auto type = request.header("Content-Type").value_or("");
        // The type is compared by its beginning because the form's boundary follows it. The body
        // is searched for the field's name without splitting the form into parts.
        bool form = type.rfind("multipart/form-data", 0) == 0 && request.body.find("name=\"caseID\"") != std::string::npos;
        return form ? BackendReply::json("{}")
                    : BackendReply::json(json(platform::Dictionary{{"errorCode", "BAD_REQUEST"}}), 400);
    });
    // A game's result: taken when it names an asset and a score, or a completion percentage (an
    // experience award).
    backend.setHandler("POST", route("/game/score"), [signedIn](const RecordedRequest& request) {
        if (!signedIn(request)) return unauthorized("Sign in first.");
        auto body = platform::JSON::parse(request.body);
        // Looked up without the shared null value, which the server's threads must not touch at exit.
        const platform::Dictionary* fields = body ? body->dictionary() : nullptr;
        const platform::Value* asset = fields ? fields->find("assetID") : nullptr;
        const platform::Value* score = fields ? fields->find("rawScore") : nullptr;
        const platform::Value* percentage = fields ? fields->find("percentage") : nullptr;
        // The asset must be an integer, and one of the two numbers is enough:
        // {"assetID":5,"percentage":80} is taken, {"rawScore":10} is not, for want of an asset.
        bool taken = asset && asset->integerValue() &&
                     ((score && score->numberValue()) || (percentage && percentage->numberValue()));
        return taken ? BackendReply::json("{}")
                     : BackendReply::json(json(platform::Dictionary{{"errorCode", "BAD_REQUEST"}}), 400);
    });
}

// The links are copied from uploads.json into the handler, keyed by the ID as text.
void DemoTenant::installUploadLinks(LocalBackend& backend) const {
    const std::string auth = authToken();
    auto signedIn = [auth](const RecordedRequest& request) { return request.header("Auth-Token") == auth; };
    // "uploadLinkId=7001": that link's details; any other (or none) is not found.
    backend.setHandler("GET", route("/media/upload-link/details"),
                       [signedIn, links = uploadLinks_["uploadLinks"]](const RecordedRequest& request) {
                           if (!signedIn(request)) return unauthorized("Sign in first.");
                           auto ID = replies::queryItem(request, "uploadLinkId");
                           // An ID that is absent or that replies::decimal does not accept is not
                           // looked up at all; the link stays null and gets the same "not found"
                           // as an unknown one.
                           const platform::Value* link = ID && replies::decimal(*ID) ? links.find(*ID) : nullptr;
                           if (!link || !link->dictionary()) return replies::notFound();
                           return BackendReply::json(json(*link));
                       });
}

// Uses one copied object for both the default country and the roles by country.
void DemoTenant::installRoles(LocalBackend& backend) const {
    const std::string auth = authToken();
    auto signedIn = [auth](const RecordedRequest& request) { return request.header("Auth-Token") == auth; };
    // "countryCode=DE": that country's roles; a country without any gets an empty list.
    backend.setHandler("GET", route("/selfservice/roles"), [signedIn, roles = roles_](const RecordedRequest& request) {
        if (!signedIn(request)) return unauthorized("Sign in first.");
        const std::string prefix = "countryCode=";
        // Without the "countryCode=" prefix the tenant's default country is used. With it,
        // "countryCode=DE" leaves "DE", and everything behind the prefix is taken as the code.
        std::string country = request.query.rfind(prefix, 0) == 0 ? request.query.substr(prefix.size())
                                                                   : roles["defaultCountryCode"].textValue().value_or("");
        const platform::Value list = roles["byCountry"][country];
        // The "response" is a list in either case, so the app need not handle a null.
        return BackendReply::json(json(platform::Dictionary{{"response", list.array() ? list : platform::Value(platform::Array{})}}));
    });
}

// Relies on the constructor having read the packages already; nothing is opened while a request is
// served.
void DemoTenant::installPublicPages(LocalBackend& backend) const {
    // No sign-in: the content host serves these to anyone. "<prefix><locale>/...": that locale's
    // package, or 404 for a locale the tenant has none of.
    for (const PublicPage& page : publicPages()) {
        const platform::Value files = pages_[page.kind];
        const std::string name = page.suggestedName;
        // Each prefix gets a handler of its own with its own copy of the prefix, whose length
        // tells where the locale begins. The welcome pages have two prefixes and serve the same
        // packages under both.
        for (const std::string prefix : page.prefixes) {
            backend.setHandler("GET", prefix + "*", [files, prefix, name](const RecordedRequest& request) {
                std::string rest = request.path.substr(prefix.size());
                // The locale is what stands before the first slash: "en_US/WELCOME.zip" gives
                // "en_US". Without a slash the whole rest is taken.
                const platform::Value* package = files.find(rest.substr(0, rest.find('/')));
                if (!package || !package->text())
                    return BackendReply::text("<html><body>Not found</body></html>", "text/html", 404);
                auto reply = BackendReply::text(*package->text(), "application/zip");
                // Suggests the kind's file name to the client, whatever name the request's path
                // ended in.
                reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + name + "\"");
                return reply;
            });
        }
    }
    // The course quiz page the quiz screen loads (with "?isNativeApp=true"): a page of ours.
    const platform::Value quizPage = pages_["courseQSP"]["page"];
    backend.setHandler("GET", "/public/zova_build/course_qsp_package/index.html", [quizPage](const RecordedRequest&) {
        // The page is optional in pages.json: without it the tenant still loads, and only this
        // address answers 404.
        if (!quizPage.text()) return BackendReply::text("<html><body>Not found</body></html>", "text/html", 404);
        return BackendReply::text(*quizPage.text(), "text/html");
    });
}

}  // namespace zova::backend
