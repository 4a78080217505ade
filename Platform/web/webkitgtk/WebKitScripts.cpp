/*
 * Builds the JavaScript that carries messages and frame reports from a page to the native side,
 * and the call that scrolls it. A posted body goes from the page's postMessage into two attributes
 * on the root element, then a zova-post event wakes the bridge script, which reads and removes
 * them, adds its frame's facts and posts one JSON record. Both scripts must agree on the attribute
 * and event names, since the DOM is what the two worlds share. Dispatching the event is
 * synchronous, so one post is read before the next can overwrite it.
 */
#include "Platform/web/webkitgtk/WebKitScripts.hpp"

#include <cstdio>

#include "Platform/foundation/Value.hpp"
#include "Platform/web/JavaScriptText.hpp"

namespace platform::webkit_detail {

std::string pageWorldScript(const std::vector<std::string>& channels) {
    Array names;
    for (auto& channel : channels) names.emplace_back(channel);
    // A list that cannot be written as JSON becomes an empty one, and the script then returns
    // before it touches window.webkit.
    auto list = JavaScriptText::json(Value(std::move(names))).value_or("[]");
    // The body goes over as JSON text: a cycle, a function or a BigInt throws here, in the page,
    // and nothing is posted. The page may replace all of this; it still cannot post as another
    // frame, since the frame's facts are added in the engine's own world.
    return R"JS((function() {
  var channels = )JS" + list + R"JS(;
  if (!channels.length) return;
  function post(channel, body) {
    var text = JSON.stringify(body === undefined ? null : body, function(key, value) {
      if (typeof value === 'function') throw new TypeError('A function cannot be posted');
      return value;
    });
    if (text === undefined) text = 'null';
    var root = document.documentElement;
    if (!root) return;
    root.setAttribute('data-zova-channel', channel);
    root.setAttribute('data-zova-body', text);
    root.dispatchEvent(new Event('zova-post', {bubbles: false}));
  }
  var handlers = {};
  channels.forEach(function(channel) {
    handlers[channel] = {postMessage: function(body) { post(channel, body); }};
  });
  var webkit = window.webkit || {};
  webkit.messageHandlers = handlers;
  window.webkit = webkit;
})();
)JS";
}

// The event does not bubble, so the document's listener gets it only by capturing, which is what
// the last argument true asks for. A click is followed up from its target to the nearest link, so
// a picture inside a link counts. Scroll reports are merged: pending stays true until the timeout
// runs, so ten scroll events in one turn send one record.
std::string bridgeWorldScript() {
    return std::string(R"JS((function() {
  var native = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.)JS") +
           BridgeChannel + R"JS(;
  if (!native) return;
  function send(record) {
    record.main = window.top === window;
    record.frameURL = String(location.href);
    native.postMessage(JSON.stringify(record));
  }
  document.addEventListener('zova-post', function() {
    var root = document.documentElement;
    if (!root) return;
    var channel = root.getAttribute('data-zova-channel');
    var body = root.getAttribute('data-zova-body');
    root.removeAttribute('data-zova-channel');
    root.removeAttribute('data-zova-body');
    if (channel === null || body === null) return;
    send({kind: 'message', channel: channel, body: body});
  }, true);
  document.addEventListener('click', function(event) {
    var node = event.target;
    while (node && !(node.tagName === 'A' && node.href)) node = node.parentNode;
    if (node) send({kind: 'link', url: String(node.href), target: String(node.target || '')});
  }, true);
  document.addEventListener('submit', function(event) {
    var form = event.target;
    if (form && form.action) send({kind: 'form', url: String(form.action), target: String(form.target || '')});
  }, true);
  if (window.navigation && window.navigation.addEventListener) {
    window.navigation.addEventListener('navigate', function(event) {
      send({kind: 'navigate', url: String(event.destination.url), type: String(event.navigationType)});
    });
  }
  if (window.top === window) {
    var pending = false;
    function report() {
      pending = false;
      var d = document.documentElement, b = document.body;
      send({kind: 'scroll', x: window.scrollX, y: window.scrollY,
            width: Math.max(d ? d.scrollWidth : 0, b ? b.scrollWidth : 0),
            height: Math.max(d ? d.scrollHeight : 0, b ? b.scrollHeight : 0)});
    }
    function soon() { if (!pending) { pending = true; setTimeout(report, 0); } }
    window.addEventListener('scroll', soon, true);
    window.addEventListener('load', soon);
    window.addEventListener('resize', soon);
    document.addEventListener('DOMContentLoaded', soon);
  }
})();
)JS";
}

// Three decimals are kept: 0 and 120.5 give window.scrollTo(0.000, 120.500).
std::string scrollScript(double x, double y) {
    char text[96];
    std::snprintf(text, sizeof text, "window.scrollTo(%.3f, %.3f);", x, y);
    return text;
}

}  // namespace platform::webkit_detail
