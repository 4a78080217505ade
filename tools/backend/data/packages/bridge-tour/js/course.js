// The bridge tour: every button goes through the app's bridge engine (window.Zova), and every
// answer the app sends back lands in the log pane, where the engine's error reports go too.
(function () {
    "use strict";

    var nextIdentifier = 1;
    function element(id) { return document.getElementById(id); }
    // The app measures the interactivity link only on pages with the usual "$" helper.
    if (typeof window.$ !== "function") window.$ = function (selector) { return document.querySelectorAll(selector); };

    function log(text) {
        var pane = element("zova-log");
        if (!pane) {
            console.log(text);
            return;
        }
        var line = document.createElement("div");
        line.textContent = text;
        pane.appendChild(line);
    }

    function bridge() { return window.Zova && typeof window.Zova.send === "function" ? window.Zova : null; }

    function send(route, payload) {
        var zova = bridge();
        if (!zova) {
            log("No bridge: " + route);
            return false;
        }
        zova.send(route, payload);
        return true;
    }

    var tour = {
        sent: {},
        received: {},

        finishChapter: function (chapterID) {
            var chapter = typeof chapterID === "string" ? chapterID : "closing-1";
            tour.sent.chapter = chapter;
            send("/zova/submit/completion/", {
                completionProgress: 50, chapterID: chapter,
                successCallback: "tour.chapterFinished", identifier: nextIdentifier++
            });
        },
        chapterFinished: function (identifier, chapter, extra) {
            tour.received.chapter = chapter;
            document.body.dataset.chapterIntact = chapter === tour.sent.chapter ? "yes" : "no";
            log("Chapter finished (" + identifier + "): " + chapter + extra);
        },

        finishCourse: function () {
            send("/zova/submit/completion/", {
                completionProgress: 100, successCallback: "tour.courseFinished", identifier: nextIdentifier++
            });
        },
        courseFinished: function (identifier, chapter, extra) {
            document.body.dataset.courseFinished = "yes";
            log("Course finished (" + identifier + "): " + chapter + extra);
        },

        askDone: function () {
            send("/zova/isAssetCompleted/", { successCallback: "tour.doneAnswer", identifier: nextIdentifier++ });
        },
        doneAnswer: function (identifier, completed) {
            element("done").textContent = completed === true ? "Completed" : "Not yet";
            log("Completed? (" + identifier + "): " + completed);
        },

        findRelated: function () {
            send("zova://asset/part/ZV-2001/", {
                successCallbackFunctionName: "tour.relatedFound", identifier: nextIdentifier++
            });
        },
        relatedFound: function (identifier, asset) {
            element("related").textContent = asset && asset.title ? asset.title + " (" + asset.partNumber + ")" : "None";
            log("Related (" + identifier + "): " + JSON.stringify(asset));
        },
        openRelated: function () { send("zova://asset/part/ZV-2001"); },

        lookUp: function (partNumber) {
            var zova = bridge();
            if (!zova || typeof zova.post !== "function") {
                log("No bridge: asset");
                return;
            }
            zova.post("asset", { partNumber: partNumber || "ZV-2001", callbackName: "tourLookup" });
        },
        lookedUp: function (asset) {
            tour.received.lookup = asset;
            element("lookup").textContent = asset && asset.title ? asset.title : "None";
            log("Looked up: " + JSON.stringify(asset));
        },

        // The "About you" panel: the learner, the app and environment, the learner's stored
        // assets and the content's own texts for a key list.
        localizedKeys: ["NUV.CONTENT.FAVORITES", "NUV.CONTENT.NEW", "NUV.CONTENT.NOT.THERE"],
        askAboutYou: function () {
            send("/zova/inituserdetails/", {
                functionname: "initUserDetails", successCallback: "tour.learnerShown", identifier: nextIdentifier++
            });
            send("/zova/getEnvironmentDetails/", {
                successCallback: "tour.environmentShown", failureCallback: "tour.environmentFailed",
                identifier: nextIdentifier++
            });
            send("/zova/initaccessibleassets/", {
                functionname: "initAccessibleAssets", successCallback: "tour.assetsShown", identifier: nextIdentifier++
            });
            send("/zova/localizedstrings/", {
                functionname: "initLocalizedStringsFromKeysWithCallback", completionCallBack: "tour.textsShown",
                identifier: nextIdentifier++, keyList: tour.localizedKeys
            });
        },
        learnerShown: function (identifier, learnerID, name, locale, audiences, country) {
            tour.received.learner = { learnerID: learnerID, name: name, locale: locale, country: country };
            element("learner").textContent = name + " (" + learnerID + "), " + locale + ", " + country + ", audiences " +
                JSON.stringify(audiences);
            log("Learner (" + identifier + "): " + learnerID);
        },
        environmentShown: function (identifier, app, environment, kind, version) {
            tour.received.environment = { app: app, environment: environment, kind: kind, version: version };
            element("environment").textContent = app + " " + version + " (" + kind + "), " + environment;
            log("Environment (" + identifier + "): " + environment);
        },
        environmentFailed: function (identifier, code, message) {
            log("Environment failed (" + identifier + "): " + code + " " + message);
        },
        assetsShown: function (identifier, assets) {
            var list = Array.isArray(identifier) ? identifier : assets;
            tour.received.assets = list;
            var completed = (list || []).filter(function (asset) { return asset.completed === true; }).length;
            element("accessible-assets").textContent = (list || []).length + " stored, " + completed + " completed";
            log("Accessible assets: " + (list || []).length);
        },
        textsShown: function (identifier, texts) {
            tour.received.texts = texts;
            element("localized").textContent = texts ? tour.localizedKeys.map(function (key) {
                return key + " = " + (texts[key] === null || texts[key] === undefined ? "none" : texts[key]);
            }).join("; ") : "none";
            log("Texts (" + identifier + "): " + JSON.stringify(texts));
        },

        openInBrowser: function (url) { send("/zova/handleExternalLink/", { url: url }); },

        showConnectivity: function (available) {
            var badge = element("connectivity");
            badge.textContent = available ? "Online" : "Offline";
            badge.className = "badge " + (available ? "online" : "offline");
            log("Connectivity: " + (available ? "online" : "offline"));
        },

        log: log
    };
    window.tour = tour;

    if (window.ZovaCallbacks) window.ZovaCallbacks.tourLookup = tour.lookedUp;

    document.addEventListener("connectivityDidChange", function (event) {
        tour.showConnectivity(!!(event.detail && event.detail.internetIsAvailable));
    });

    element("finish-chapter").addEventListener("click", function () { tour.finishChapter(); });
    element("finish-course").addEventListener("click", tour.finishCourse);
    element("ask-done").addEventListener("click", tour.askDone);
    element("open-related").addEventListener("click", tour.openRelated);
    element("ask-lookup").addEventListener("click", function () { tour.lookUp(); });
    element("ask-about-you").addEventListener("click", tour.askAboutYou);
    element("browser-link").addEventListener("click", function (event) {
        event.preventDefault();
        tour.openInBrowser(event.currentTarget.href);
    });

    document.body.dataset.ready = "1";
    // A learner who comes back sees what is stored.
    tour.askDone();
    tour.findRelated();
})();
