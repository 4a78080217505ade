// The tour's third panel: what games and interactive packages ask of the app. Every answer lands
// in tools.received and on the panel; the log pane shows it too (course.js's tour.log).
(function () {
    "use strict";

    var nextIdentifier = 100;
    function element(id) { return document.getElementById(id); }
    function log(text) { if (window.tour && window.tour.log) window.tour.log(text); }
    function send(route, payload) {
        if (!window.Zova || typeof window.Zova.send !== "function") {
            log("No bridge: " + route);
            return;
        }
        window.Zova.send(route, payload);
    }
    function show(id, text) { element(id).textContent = text; }

    var modes = [
        { route: "/zova/viewAsMode/", name: "isViewAsMode", key: "viewAs", span: "mode-viewas" },
        { route: "/zova/staging/", name: "isStagingMode", key: "staging", span: "mode-staging" },
        { route: "/zova/trainingMode/", name: "isTrainingMode", key: "training", span: "mode-training" },
        { route: "/zova/network/", name: "isNetworkAvailable", key: "network", span: "mode-network" }
    ];

    // The page's own team: the learner's row lowest, three shown above it.
    var team = [
        { name: "Ana", score: 120 }, { name: "Ben", score: 95 }, { name: "Chloé", score: 95 },
        { name: "Dev", score: 60 }, { name: "Me", score: 10, currentUser: true }
    ];

    var tools = {
        received: { modes: {}, game: [] },
        score: 0,

        askModes: function () {
            modes.forEach(function (mode) {
                send(mode.route, {
                    functionname: mode.name, completionCallBack: "tools.modeAnswer_" + mode.key,
                    identifier: nextIdentifier++
                });
            });
        },
        askSharedFolder: function () {
            send("/zova/getSharedFolderPath/", { successCallback: "tools.sharedFolder", identifier: nextIdentifier++ });
        },
        sharedFolder: function (identifier, location) {
            tools.received.sharedFolder = location;
            show("shared-folder", location);
            log("Shared content (" + identifier + "): " + location);
        },

        reportProblem: function () {
            send("/zova/postErrorMessage/", { message: "The counter page could not load its prices." });
        },
        openGuide: function () { send("/zova/handleFileLink/", { url: "docs/guide.pdf" }); },

        showLeaderboard: function () {
            send("/zova/presentLeaderboard/", {
                partNumber: "LB-DEMO-1", audienceID: 500, successCallback: "tools.leaderboardShown",
                failureCallback: "tools.leaderboardFailed", identifier: nextIdentifier++
            });
        },
        leaderboardShown: function (identifier) {
            tools.received.leaderboard = "shown";
            document.body.dataset.leaderboardShown = "yes";
            show("leaderboard-state", "Shown");
            log("Leaderboard shown (" + identifier + ")");
        },
        leaderboardFailed: function (identifier, code, message) {
            tools.received.leaderboard = code + " " + message;
            show("leaderboard-state", code + ": " + message);
            log("Leaderboard failed (" + identifier + "): " + code + " " + message);
        },
        showTeam: function () {
            send("/zova/presentLeaderboard/", {
                title: "Our team", description: "This week's closing checks", displaySize: 3, leaderboardArray: team
            });
        },

        awardMe: function (title) {
            var achievement = typeof title === "string" ? title : "Closer of the week";
            tools.sent = { achievement: achievement };
            send("/zova/submit/achievement/", {
                title: achievement, description: "Closed the store without a miss", expPoints: 25,
                successCallback: "tools.awarded", identifier: nextIdentifier++
            });
            send("/zova/submit/badge/", {
                title: "Night owl", description: "Closed the store after ten", successCallback: "tools.badged",
                identifier: nextIdentifier++
            });
        },
        awarded: function (identifier, title, extra) {
            tools.received.achievement = title;
            document.body.dataset.achievementIntact = tools.sent && title === tools.sent.achievement ? "yes" : "no";
            show("award-state", title);
            log("Achievement (" + identifier + "): " + title + extra);
        },
        badged: function (identifier, title) {
            tools.received.badge = title;
            log("Badge (" + identifier + "): " + title);
        },

        // The game: taps make the score; the score and the share of the round played go to the app.
        tap: function () {
            tools.score += 10;
            show("game-score", String(tools.score));
        },
        submitScore: function (score) {
            var points = typeof score === "number" ? score : tools.score;
            tools.received.game.push(points);
            send("/zova/submitGameScore/", { score: points });
            log("Score submitted: " + points);
        },
        awardExperience: function (percentage) {
            send("/zova/submitAwardGameXP/", { percentage: typeof percentage === "number" ? percentage : 100 });
        },
        submitGame: function () {
            tools.submitScore();
            tools.awardExperience(100);
        },

        sendTrackline: function () {
            send("/zova/submit/tracklineevent/", { eventType: "trackEvent", eventData: ["tour", "tap", "closing-guide"] });
            send("/zova/submit/tracklineevent/", { eventType: "setCustomProperties", eventData: { tourPanel: 3 } });
        },

        askUploadSummary: function () {
            send("/zova/initMediaUpload/", {
                uploadLinkID: 7001, successCallback: "tools.uploadSummary", failureCallback: "tools.uploadFailed",
                identifier: nextIdentifier++
            });
        },
        uploadSummary: function (identifier, summary) {
            tools.received.uploadSummary = summary;
            show("upload-summary", summary ? summary.muPartNumber + ", " + summary.numAttachments + " attached of " +
                summary.maxNumUploads + ", " + (summary.acceptedFileTypes || []).join(" / ") : "none");
            log("Upload summary (" + identifier + "): " + JSON.stringify(summary));
        },
        uploadFailed: function (identifier, reason) {
            tools.received.upload = "failed";
            show("upload-result", "Not uploaded");
            log("Upload failed (" + identifier + "): " + (reason === undefined ? "" : JSON.stringify(reason)));
        },
        upload: function (event) {
            var box = event && event.currentTarget ? event.currentTarget.getBoundingClientRect() : { left: 0, top: 0 };
            send("/zova/mediaUpload/presentUpload/", {
                uploadLinkID: 7001, entityID: 2007, successCallback: "tools.uploaded",
                failureCallback: "tools.uploadFailed", identifier: nextIdentifier++,
                menuX: Math.round(box.left + window.scrollX), menuY: Math.round(box.top + window.scrollY)
            });
        },
        uploaded: function (identifier, result) {
            tools.received.upload = result;
            show("upload-result", "Uploading, " + (result ? result.numAttachments : "?") + " attached");
            log("Uploaded (" + identifier + "): " + JSON.stringify(result));
        },
        attachments: function () {
            send("/zova/mediaUpload/presentAttachments/", {
                uploadLinkID: 7001, successCallback: "tools.attachmentsShown", identifier: nextIdentifier++
            });
        },
        attachmentsShown: function (identifier, result) {
            tools.received.attachments = result;
            show("upload-result", (result ? result.numAttachments : "?") + " attached");
            log("Attachments (" + identifier + "): " + JSON.stringify(result));
        },

        closeAsset: function () { send("/zova/closeAsset/", {}); }
    };
    modes.forEach(function (mode) {
        tools["modeAnswer_" + mode.key] = function (identifier, state) {
            tools.received.modes[mode.key] = state;
            show(mode.span, state === true ? "on" : state === false ? "off" : String(state));
            log(mode.name + " (" + identifier + "): " + state);
        };
    });
    window.tools = tools;

    element("ask-modes").addEventListener("click", tools.askModes);
    element("ask-shared-folder").addEventListener("click", tools.askSharedFolder);
    element("report-problem").addEventListener("click", tools.reportProblem);
    element("guide-link").addEventListener("click", function (event) {
        event.preventDefault();
        tools.openGuide();
    });
    element("show-leaderboard").addEventListener("click", tools.showLeaderboard);
    element("show-team").addEventListener("click", tools.showTeam);
    element("award-me").addEventListener("click", function () { tools.awardMe(); });
    element("game-target").addEventListener("click", tools.tap);
    element("game-submit").addEventListener("click", function () { tools.submitGame(); });
    element("send-trackline").addEventListener("click", tools.sendTrackline);
    element("ask-upload-summary").addEventListener("click", tools.askUploadSummary);
    element("upload").addEventListener("click", tools.upload);
    element("attachments").addEventListener("click", tools.attachments);
    element("close-asset").addEventListener("click", tools.closeAsset);
    document.body.dataset.toolsReady = "1";
})();
