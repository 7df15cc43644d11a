// Opens external links outside the window: a primary-button click without Meta or Alt on a
// link that opens a new window, or is clicked with Ctrl or Shift, and whose address is
// http:, https:, mailto: or tel:, goes to the desktop's handler instead of the web view.
(() => {
  const external = new Set(["http:", "https:", "mailto:", "tel:"]);
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.target instanceof Element ? event.target.closest("a[href]") : null;
    if (!link || !link.href) return;
    if (!(link.target === "_blank" || event.ctrlKey || event.shiftKey)) return;
    let url;
    try {
      url = new URL(link.href, location.href);
    } catch {
      return;
    }
    if (!external.has(url.protocol)) return;
    event.preventDefault();
    window.__ZIZIVIDO_IPC__.invoke("plugin:opener|open_url", { url: url.href }).catch((error) => console.error(error));
  });
})();
