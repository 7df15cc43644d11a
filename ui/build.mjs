// Builds dist/: the host page, one script and one stylesheet under assets/ with a content
// hash in their names, and the files of public/ at the root.
import { createHash } from "node:crypto";
import { cpSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";

const dist = new URL("./dist/", import.meta.url);
const read = (path) => readFileSync(new URL(path, import.meta.url));
const hashed = (name, ext, bytes) =>
  `assets/${name}-${createHash("sha256").update(bytes).digest("base64url").slice(0, 8)}.${ext}`;

rmSync(dist, { recursive: true, force: true });
mkdirSync(new URL("assets/", dist), { recursive: true });
cpSync(new URL("./public/", import.meta.url), dist, { recursive: true });

const script = read("./src/main.js");
const style = read("./src/style.css");
const scriptPath = hashed("index", "js", script);
const stylePath = hashed("index", "css", style);
writeFileSync(new URL(scriptPath, dist), script);
writeFileSync(new URL(stylePath, dist), style);

const page = read("./index.html")
  .toString()
  .replace('src="/src/main.js"', `src="/${scriptPath}"`)
  .replace('href="/src/style.css"', `href="/${stylePath}"`);
writeFileSync(new URL("index.html", dist), page);
console.log(`built dist/ (${scriptPath}, ${stylePath})`);
