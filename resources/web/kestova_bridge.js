// The app's script bridge for its own pages: window.kestova.postMessage(name, body) hands a message
// (a name and a JSON-able body) to the app. Messages posted before the channel is up are queued.
// On a page the app does not trust (no channel, or a document of another origin than the trusted
// one, as after a link or a redirect) nothing here runs.
(function () {
    'use strict';
    if (typeof kestovaTrustedOrigin !== 'string' || !kestovaTrustedOrigin || location.origin !== kestovaTrustedOrigin)
        return;
    if (window.kestova || typeof qt === 'undefined' || !qt.webChannelTransport || typeof QWebChannel === 'undefined')
        return;
    var queue = [];
    var bridge = null;
    function send(name, body) {
        var text = typeof body === 'string' ? body : JSON.stringify(body === undefined ? null : body);
        bridge.postMessage(String(name), text);
    }
    window.kestova = {
        postMessage: function (name, body) {
            if (bridge) send(name, body);
            else queue.push([name, body]);
        }
    };
    new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects.kestova;
        while (queue.length) {
            var m = queue.shift();
            send(m[0], m[1]);
        }
        document.dispatchEvent(new Event('kestovaready'));
    });
})();
