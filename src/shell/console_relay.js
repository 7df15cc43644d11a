// Forwards the page's console warnings and errors, and errors nobody caught, to the program's
// standard error over the "zizivido_console" channel. Injected at document start into local
// pages; the console itself still shows everything.
(() => {
  const channel = window.webkit?.messageHandlers?.zizivido_console;
  if (!channel || window.__zizivido_console__) return;
  Object.defineProperty(window, "__zizivido_console__", { value: true });
  const MAX = 4000;
  const show = (value) => {
    if (typeof value === "string") return value;
    if (value instanceof Error) return value.stack ? `${value.name}: ${value.message}\n${value.stack}` : `${value.name}: ${value.message}`;
    try {
      const text = JSON.stringify(value);
      return text === undefined ? String(value) : text;
    } catch {
      return String(value);
    }
  };
  const send = (level, parts) => {
    try {
      const text = parts.map(show).join(" ");
      channel.postMessage(JSON.stringify({ level, text: text.length > MAX ? text.slice(0, MAX) + "..." : text }));
    } catch {
      // a message that cannot be sent is still on the console
    }
  };
  for (const level of ["warn", "error"]) {
    const original = console[level].bind(console);
    console[level] = (...parts) => {
      send(level, parts);
      original(...parts);
    };
  }
  window.addEventListener("error", (event) => send("error", [event.error ?? event.message]));
  window.addEventListener("unhandledrejection", (event) => send("error", ["Unhandled rejection:", event.reason]));
})();
