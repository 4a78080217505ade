// The viewer page: shows the context the app stored for it, talks back on the "log", "api" and
// "ui" channels, and prints the upload progress events it hears. Everything it does lands in the
// log pane too, and in viewer.received for whoever inspects the page.
(function () {
    "use strict";

    function element(id) { return document.getElementById(id); }
    function log(text) {
        var pane = element("zova-log");
        var line = document.createElement("div");
        line.textContent = text;
        pane.appendChild(line);
    }
    function post(channel, body) {
        if (!window.Zova || typeof window.Zova.post !== "function") {
            log("No app channel: " + channel);
            return false;
        }
        return window.Zova.post(channel, body);
    }
    function stored(key) {
        try {
            var text = window.localStorage.getItem(key);
            return text === null ? null : JSON.parse(text);
        } catch (e) {
            return null;
        }
    }

    var viewer = {
        received: { completed: null, progress: [] },

        showContext: function () {
            var program = stored("program");
            var uploadLink = stored("uploadLink");
            viewer.program = program;
            viewer.uploadLink = uploadLink;
            element("program").textContent = program
                ? program.programTitle + " (" + program.ulmarProgramID + ")" + (program.levelTitle ? ", " + program.levelTitle : "")
                : "None stored";
            element("upload-link").textContent = uploadLink
                ? uploadLink.entityType + " " + uploadLink.entityID + ", link " + uploadLink.uploadLinkID
                : "None stored";
        },

        sendLog: function (text) {
            var line = typeof text === "string" ? text : "Pricing Labels Course loaded";
            post("log", { message: line });
            log("Log sent: " + line);
        },

        // The app answers through the callback object it calls by name.
        askCompleted: function () {
            var address = window.location.protocol + "//" + window.location.host + "/zova/isAssetCompleted/" +
                encodeURIComponent(encodeURIComponent(JSON.stringify({ successCallback: "viewer.completedAnswer" })));
            post("api", { api: address });
        },
        completedAnswer: function (done) {
            viewer.received.completed = done;
            element("completed").textContent = done ? "Completed" : "Not completed";
            log("Completed: " + done);
        },

        showPrivacyPolicy: function () { post("api", { privacyPolicy: "" }); },
        setBarHidden: function (hidden) { post("ui", { command: "isNavigationBarHidden", value: hidden ? "true" : "false" }); },

        uploadProgress: function (event) {
            var detail = event.detail || {};
            viewer.received.progress.push(detail);
            var text = detail.muPartNumber + ": " + (detail.uploadProgress === null ? "done" : detail.uploadProgress + " %") +
                (detail.numAttachments !== undefined ? ", " + detail.numAttachments + " attachments" : "");
            element("upload-progress").textContent = text;
            log("ZOVA_MEDIA_UPLOAD_PROGRESS " + text);
        }
    };
    window.viewer = viewer;

    // The checklist is a file link (relative to this page) that the viewer downloads.
    element("checklist-link").addEventListener("click", function (event) {
        event.preventDefault();
        if (!window.Zova || typeof window.Zova.send !== "function") return;
        window.Zova.send("/zova/handleFileLink/", { url: "../files/store-checklist.pdf" });
    });
    element("ask-completed").addEventListener("click", viewer.askCompleted);
    element("privacy-policy").addEventListener("click", viewer.showPrivacyPolicy);
    element("send-log").addEventListener("click", function () { viewer.sendLog("Learner asked for a log line"); });
    element("hide-bar").addEventListener("click", function () { viewer.setBarHidden(true); });
    element("show-bar").addEventListener("click", function () { viewer.setBarHidden(false); });
    document.addEventListener("ZOVA_MEDIA_UPLOAD_PROGRESS", viewer.uploadProgress);

    // The context scripts run at document end, before this page's load event.
    window.addEventListener("load", function () {
        viewer.showContext();
        viewer.sendLog();
    });
})();
