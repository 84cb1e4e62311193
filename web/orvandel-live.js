// The live loop's part of a page (scripts/view --web --watch): the server tells of each build
// as a server-sent event; a new good build reloads the page, a failed one lays its compiler
// messages over the last good drawing until the next good build.
(function () {
  'use strict';
  // The good build this page was served from, as the server wrote it on this script's tag.
  var served = document.currentScript && document.currentScript.getAttribute('data-build');
  var loaded = served === null || served === undefined ? null : Number(served);
  var panel = null;
  function showMessages(text) {
    if (!panel) {
      panel = document.createElement('pre');
      panel.id = 'live-build-error';
      panel.style.cssText = 'position:fixed;left:0;top:0;right:0;max-height:100%;overflow:auto;' +
        'margin:0;padding:8px;background:rgba(40,0,0,0.88);color:#fff;' +
        'font:12px/1.35 monospace;white-space:pre-wrap;z-index:1';
      document.body.appendChild(panel);
    }
    panel.textContent = text;
  }
  function hideMessages() {
    if (panel) panel.remove();
    panel = null;
  }
  var events = new EventSource('/_live/events');
  events.addEventListener('build', function (event) {
    var build = JSON.parse(event.data);
    if (loaded === null) loaded = build.good;
    if (build.good !== loaded) {
      location.reload();
      return;
    }
    if (build.messages === null) hideMessages();
    else showMessages(build.messages);
  });
})();
