// Joining and leaving the demo program, reward codes. Each call goes on the "api" channel as a
// bridge address whose JSON the app reads once decoded; every callback the app makes is printed
// on the panel and in the log pane, and kept in programs.received.
(function () {
    "use strict";

    // The demo tenant's opt-in program, when the app stored no program for this page.
    var demoProgram = { ulmarProgramID: 30, storeTrelbyID: 301, programTitle: "Opt-in Leadership Program", levelTitle: "" };
    var campaignGroup = "demo-spring";

    function element(id) { return document.getElementById(id); }
    function print(text) {
        var line = document.createElement("div");
        line.textContent = text;
        element("program-answers").appendChild(line);
        var pane = element("zova-log");
        if (pane) {
            var copy = document.createElement("div");
            copy.textContent = text;
            pane.appendChild(copy);
        }
    }
    function program() {
        var stored = window.viewer && window.viewer.program;
        return stored && stored.ulmarProgramID ? stored : demoProgram;
    }
    var next = 1;
    function send(route, payload) {
        payload.identifier = next++;
        var address = window.location.protocol + "//" + window.location.host + route +
            encodeURIComponent(JSON.stringify(payload));
        var handlers = window.webkit && window.webkit.messageHandlers;
        if (!handlers || !handlers.api) {
            print("No app channel for " + route);
            return;
        }
        handlers.api.postMessage({ api: address });
        print("Asked " + route + " (" + payload.identifier + ")");
    }
    function answered(name) {
        return function () {
            var values = Array.prototype.slice.call(arguments);
            programs.received.push({ callback: name, values: values });
            print(name + ": " + values.map(function (value) {
                return typeof value === "object" ? JSON.stringify(value) : String(value);
            }).join(", "));
        };
    }

    var programs = {
        received: [],
        joined: answered("joined"),
        joinFailed: answered("joinFailed"),
        left: answered("left"),
        leaveFailed: answered("leaveFailed"),
        rewardCode: answered("rewardCode"),
        rewardCodeFailed: answered("rewardCodeFailed"),
        allocation: answered("allocation"),
        allocationFailed: answered("allocationFailed"),

        join: function () {
            var p = program();
            send("/zova/joinProgram/", { successCallback: "programs.joined", failureCallback: "programs.joinFailed",
                programTitle: p.programTitle, ulmarProgramID: p.ulmarProgramID, storeTrelbyID: p.storeTrelbyID,
                levelTitle: p.levelTitle || "" });
        },
        leave: function () {
            var p = program();
            send("/zova/leaveProgram/", { successCallback: "programs.left", failureCallback: "programs.leaveFailed",
                programTitle: p.programTitle, ulmarProgramID: p.ulmarProgramID, storeTrelbyID: p.storeTrelbyID });
        },
        getRewardCode: function () {
            send("/zova/getRewardCode/", { successCallback: "programs.rewardCode", failureCallback: "programs.rewardCodeFailed",
                campaignGroupUUID: campaignGroup });
        },
        checkAllocation: function () {
            send("/zova/checkIsRewardCodeGenerated/", { successCallback: "programs.allocation",
                failureCallback: "programs.allocationFailed", campaignGroupUUID: campaignGroup });
        }
    };
    window.programs = programs;

    element("join-program").addEventListener("click", programs.join);
    element("leave-program").addEventListener("click", programs.leave);
    element("get-reward-code").addEventListener("click", programs.getRewardCode);
    element("check-reward-code").addEventListener("click", programs.checkAllocation);
})();
