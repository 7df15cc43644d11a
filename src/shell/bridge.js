// The command bridge of the program's local pages: window.__ZIZIVIDO_IPC__ with
// invoke(cmd, args) and listen(event, handler). Injected at document start.
(() => {
  if (window.__ZIZIVIDO_IPC__) return;
  const key = "@PAGE_KEY@";
  const channel = window.webkit.messageHandlers.zizivido;
  const post = channel.postMessage.bind(channel);

  // Bytes travel as base64 under one marker key, both ways.
  const BYTES = "__zizivido_bytes__";
  const toBase64 = (bytes) => {
    if (bytes.toBase64) return bytes.toBase64();
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
  const fromBase64 = (text) => {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
    const chars = atob(text);
    const bytes = new Uint8Array(chars.length);
    for (let i = 0; i < chars.length; i++) bytes[i] = chars.charCodeAt(i);
    return bytes;
  };
  const encode = (value) => {
    if (value instanceof ArrayBuffer) return { [BYTES]: toBase64(new Uint8Array(value)) };
    if (ArrayBuffer.isView(value)) return { [BYTES]: toBase64(new Uint8Array(value.buffer, value.byteOffset, value.byteLength)) };
    if (Array.isArray(value)) return value.map(encode);
    if (value && typeof value === "object" && value.constructor === Object) {
      const out = {};
      for (const [k, v] of Object.entries(value)) out[k] = encode(v);
      return out;
    }
    return value;
  };
  const decode = (value) => {
    if (Array.isArray(value)) return value.map(decode);
    if (value && typeof value === "object") {
      const keys = Object.keys(value);
      if (keys.length === 1 && keys[0] === BYTES && typeof value[BYTES] === "string") return fromBase64(value[BYTES]);
      for (const k of keys) value[k] = decode(value[k]);
    }
    return value;
  };

  const invoke = (cmd, args = {}) =>
    post(JSON.stringify({ key, cmd, args: encode(args) })).then((text) => {
      const answer = decode(JSON.parse(text));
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
