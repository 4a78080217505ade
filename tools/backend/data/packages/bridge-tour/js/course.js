// The bridge tour: every button goes through the app's bridge engine (window.Zova), and every
// answer the app sends back lands in the log pane, where the engine's error reports go too.
(function () {
    "use strict";

    var nextIdentifier = 1;
    function element(id) { return document.getElementById(id); }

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
    element("browser-link").addEventListener("click", function (event) {
        event.preventDefault();
        tour.openInBrowser(event.currentTarget.href);
    });

    document.body.dataset.ready = "1";
    // A learner who comes back sees what is stored.
    tour.askDone();
    tour.findRelated();
})();
