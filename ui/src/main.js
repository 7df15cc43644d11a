// A placeholder interface: shows the product, its version and installation type, asked
// through the command bridge.
const ipc = window.__ZIZIVIDO_IPC__;
const root = document.getElementById("root");

const line = (tag, className, text) => {
  const el = document.createElement(tag);
  if (className) el.className = className;
  el.textContent = text;
  return el;
};

const app = line("main", "app", "");
const version = line("span", "badge", "…");
const status = line("p", "muted", "Starting…");
app.append(line("h1", "", "Zizivido Browser"), version, status);
root.append(app);

if (!ipc) {
  status.textContent = "The command bridge is not available.";
} else {
  ipc.invoke("plugin:app|version").then(
    (v) => (version.textContent = `Version ${v}`),
    (e) => (version.textContent = String(e)),
  );
  ipc.invoke("get_installation_type").then(
    (t) => (status.textContent = `Installation: ${t}`),
    (e) => (status.textContent = String(e)),
  );
}
