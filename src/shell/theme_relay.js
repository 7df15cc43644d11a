// Tells the shell, over the "zizivido_theme" channel, the theme the page chose ("light",
// "dark" or "system") each time the page stores it under "theme" (at start and on every
// change), so that what GTK draws for the window (select lists, dialogs) follows it.
// Injected at document start into local pages.
(() => {
  const channel = window.webkit?.messageHandlers?.zizivido_theme;
  if (!channel || window.__zizivido_theme__) return;
  Object.defineProperty(window, "__zizivido_theme__", { value: true });
  const setItem = Storage.prototype.setItem;
  Storage.prototype.setItem = function (key, value) {
    setItem.call(this, key, value);
    if (key === "theme" && this === window.localStorage) channel.postMessage(String(value));
  };
})();
