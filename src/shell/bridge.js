// The command bridge of the program's local pages: window.__ZIZIVIDO_IPC__ with
// invoke(cmd, args) and listen(event, handler). Injected at document start.
(() => {
  if (window.__ZIZIVIDO_IPC__) return;
  const key = "@PAGE_KEY@";
  const channel = window.webkit.messageHandlers.zizivido;
  const post = channel.postMessage.bind(channel);

  const invoke = (cmd, args = {}) =>
    post(JSON.stringify({ key, cmd, args })).then((text) => {
      const answer = JSON.parse(text);
      if (Object.prototype.hasOwnProperty.call(answer, "err")) throw answer.err;
      return answer.ok;
    });

  const listeners = new Map();
  let nextId = 1;

  const listen = (event, handler) => {
    const id = nextId++;
    listeners.set(id, { event, handler });
    return invoke("plugin:event|listen", { event, handler: id }).then(
      () => () => {
        if (listeners.delete(id)) invoke("plugin:event|unlisten", { event, eventId: id }).catch(() => {});
      },
      (error) => {
        listeners.delete(id);
        throw error;
      },
    );
  };

  const deliver = (event, payload) => {
    for (const [id, listener] of [...listeners]) {
      if (listener.event !== event || !listeners.has(id)) continue;
      try {
        listener.handler({ event, payload });
      } catch (error) {
        console.error(error);
      }
    }
  };

  const hidden = (name, value) =>
    Object.defineProperty(window, name, { value: Object.freeze(value), enumerable: false, writable: false, configurable: false });
  hidden("__ZIZIVIDO_IPC__", { invoke, listen });
  hidden("__ZIZIVIDO_IPC_EVENTS__", { deliver });
})();
