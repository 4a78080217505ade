// The app's script in every bridged page: evaluated at document start, before the page's own
// scripts. It gives the page `Zova` (reportError, commonURL, send, post) and the callback object
// `ZovaCallbacks` whose functions the app calls back by name.
(function () {
    'use strict';
    if (window.Zova && window.Zova.send) return;

    var Zova = window.Zova || {};
    window.Zova = Zova;
    window.ZovaCallbacks = window.ZovaCallbacks || {};
    // Set by the app right after this script: the shared content folder.
    if (typeof Zova.commonURL !== 'string') Zova.commonURL = '';

    // Into the page's log pane (marked data-zova-log, or with the id "zova-log" or "log") when it
    // has one, else the console.
    Zova.reportError = function (text) {
        var message = String(text);
        var pane = document.querySelector('[data-zova-log], #zova-log, #log');
        if (pane) {
            var line = document.createElement('div');
            line.className = 'zova-error';
            line.textContent = message;
            pane.appendChild(line);
        } else if (window.console) {
            console.error('Zova: ' + message);
        }
    };

    // Routes whose payload the app decodes once: the platform's URL parsing is their only
    // decoding (the assessment routes but init and has-assessments decode the address text once).
    // Every other "/zova/" route decodes it a second time.
    var decodedOnce = ['zova://', '/zova/submit/tracklineevent/', '/zova/initMediaUpload/', '/zova/mediaUpload/',
        '/zova/submit/assessment/', '/zova/assessment/display/question', '/zova/save/assessment/state',
        '/zova/fetch/assessment/state', '/zova/start/assessment/'];
    decodedOnce.push('/zova/joinProgram/', '/zova/leaveProgram/', '/zova/getRewardCode/', '/zova/checkIsRewardCodeGenerated/');

    function encodedPayload(route, payload) {
        var json = typeof payload === 'string' ? payload : JSON.stringify(payload);
        var once = encodeURIComponent(json);
        for (var i = 0; i < decodedOnce.length; i++)
            if (route.indexOf(decodedOnce[i]) === 0) return once;
        return encodeURIComponent(once);
    }

    // A bridge call: the route (its prefix and any fixed path, e.g. "/zova/isCompleted/" or
    // "zova://asset/part/ZV-2001"), then the payload when there is one. A hidden frame is
    // navigated to it, so the page itself stays; each call has a frame of its own.
    Zova.send = function (route, payload) {
        var address = String(route);
        if (payload !== undefined) {
            if (address.indexOf('zova://') === 0 && address.charAt(address.length - 1) !== '/') address += '/';
            address += encodedPayload(address, payload);
        }
        var frame = document.createElement('iframe');
        frame.style.display = 'none';
        frame.setAttribute('aria-hidden', 'true');
        frame.src = address;
        (document.body || document.documentElement).appendChild(frame);
        setTimeout(function () {
            if (frame.parentNode) frame.parentNode.removeChild(frame);
        }, 2000);
        return address;
    };

    // A message on one of the app's channels ("asset", "api", "log", "ui").
    Zova.post = function (channel, body) {
        var handlers = window.webkit && window.webkit.messageHandlers;
        var handler = handlers && handlers[channel];
        if (!handler) {
            Zova.reportError('The app has no channel "' + channel + '" here');
            return false;
        }
        handler.postMessage(body);
        return true;
    };

    // Pages where the app adds this script after their own (the interactivity chapters) wait for
    // this event; pages that had it at document start find Zova.ready already set.
    Zova.ready = true;
    document.dispatchEvent(new Event('zovaready'));
})();
