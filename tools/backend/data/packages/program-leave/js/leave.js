// The opt-out page of the demo program: it reads the program the app stored for it and asks the
// app to leave that program on the "api" channel. The app confirms in an alert, tells the back end
// and calls left() or leaveFailed() by name; closing the page after leaving closes the journey too.
(function () {
    "use strict";

    // Program 30 of store 301, when the app stored no program for this page.
    var demoProgram = { ulmarProgramID: 30, storeTrelbyID: 301, programTitle: "Opt-in Leadership Program" };

    function element(id) { return document.getElementById(id); }
    function program() {
        try {
            var stored = JSON.parse(window.localStorage.getItem("program"));
            if (stored && stored.ulmarProgramID) return stored;
        } catch (e) {
        }
        return demoProgram;
    }
    function status(text) { element("status").textContent = text; }

    var leave = {
        received: [],
        left: function (identifier, reply) {
            leave.received.push({ callback: "left", identifier: identifier, reply: reply });
            element("leave-program").disabled = true;
            status("You left the program. Close this page to go back.");
        },
        leaveFailed: function (identifier, code, description) {
            leave.received.push({ callback: "leaveFailed", identifier: identifier, code: code });
            status("Leaving did not work (" + description + "). Try again later.");
        },
        ask: function () {
            var handlers = window.webkit && window.webkit.messageHandlers;
            if (!handlers || !handlers.api) return status("This page needs the app to leave the program.");
            var p = program();
            var payload = { identifier: 1, successCallback: "leave.left", failureCallback: "leave.leaveFailed",
                programTitle: p.programTitle, ulmarProgramID: p.ulmarProgramID, storeTrelbyID: p.storeTrelbyID };
            var address = window.location.protocol + "//" + window.location.host + "/zova/leaveProgram/" +
                encodeURIComponent(JSON.stringify(payload));
            handlers.api.postMessage({ api: address });
            status("Waiting for your answer...");
        }
    };
    window.leave = leave;

    element("program-title").textContent = "the " + program().programTitle;
    element("leave-program").addEventListener("click", leave.ask);
})();
