// The course data the app keeps for this page: video positions, event metadata.
// Both routes read their payload from the address as the platform decodes it (once), so the
// addresses are made here and handed to the "api" channel. Every callback the page hears lands
// in course.received, next to its button and in the log pane.
(function () {
    "use strict";

    // The two videos of this page and the viewer the position service knows them by.
    var VIDEO_IDS = ["inventory-shelf", "inventory-backroom"];
    var VIEWER_ID = "5a0e6f1c2b3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7";

    function element(id) { return document.getElementById(id); }
    function log(text) {
        var pane = element("zova-log");
        if (!pane) return;
        var line = document.createElement("div");
        line.textContent = text;
        pane.appendChild(line);
    }
    function call(route, payload) {
        if (!window.Zova || typeof window.Zova.post !== "function") {
            log("No app channel for " + route);
            return;
        }
        var address = window.location.protocol + "//" + window.location.host + route +
            encodeURIComponent(JSON.stringify(payload));
        window.Zova.post("api", { api: address });
    }
    function heard(what, args, shown, text) {
        course.received.push({ callback: what, arguments: Array.prototype.slice.call(args) });
        element(shown).textContent = text;
        log(what + ": " + JSON.stringify(Array.prototype.slice.call(args)));
    }

    var course = {
        received: [],
        nextIdentifier: 1,

        askOffsets: function () {
            call("/zova/fetchVideoOffset/", {
                successCallback: "course.offsets",
                failureCallback: "course.offsetsFailed",
                identifier: course.nextIdentifier++,
                videoIDs: VIDEO_IDS,
                viewerID: VIEWER_ID
            });
        },
        offsets: function (identifier, positions) {
            var parts = VIDEO_IDS.map(function (id) {
                return id + (positions[id] === undefined ? " not started" : " at " + positions[id] + " s");
            });
            heard("offsets", arguments, "offsets", parts.join(", "));
        },
        offsetsFailed: function () {
            heard("offsetsFailed", arguments, "offsets", "The positions could not be fetched");
        },

        askEvent: function () {
            call("/zova/getEventMetadata/", {
                successCallback: "course.eventMetadata",
                failureCallback: "course.noEventMetadata",
                identifier: course.nextIdentifier++
            });
        },
        eventMetadata: function (identifier, metadata) {
            heard("eventMetadata", arguments, "event",
                metadata.eventTitle + ", " + metadata.sessionName + " (" + metadata.assessmentType + ")");
        },
        // What this page hears: it is a learning asset, not a course of an event.
        noEventMetadata: function () {
            heard("noEventMetadata", arguments, "event", "Not part of an event");
        }
    };
    window.course = course;

    element("ask-offsets").addEventListener("click", course.askOffsets);
    element("ask-event").addEventListener("click", course.askEvent);
})();
