// What every chapter of the tour's interactivity shares. The player adds the app's engine after
// the chapter's own scripts, so a chapter starts once "zovaready" came (or at once when the
// engine was already there) and never twice.
(function () {
    "use strict";

    var nextIdentifier = 1;
    var starts = [];
    var started = false;

    function element(id) { return document.getElementById(id); }

    function log(text) {
        var pane = element("zova-log");
        if (!pane) return;
        var line = document.createElement("div");
        line.textContent = text;
        pane.appendChild(line);
    }

    function start() {
        if (started) return;
        started = true;
        document.body.dataset.engine = "ready";
        for (var i = 0; i < starts.length; i++) starts[i]();
    }

    var chapter = {
        sent: {},
        received: {},
        element: element,
        log: log,
        identifier: function () { return nextIdentifier++; },
        // Runs the function once the engine is there.
        whenReady: function (run) {
            if (started) run();
            else starts.push(run);
        },
        send: function (route, payload) {
            if (!window.Zova || typeof window.Zova.send !== "function") {
                log("No bridge: " + route);
                return false;
            }
            chapter.sent[route] = payload;
            window.Zova.send(route, payload);
            return true;
        },
        show: function (id, text) {
            var target = element(id);
            if (target) target.textContent = text;
        }
    };
    window.chapter = chapter;

    document.addEventListener("zovaready", start);
    document.addEventListener("DOMContentLoaded", function () {
        if (window.Zova && window.Zova.ready) start();
    });
})();
