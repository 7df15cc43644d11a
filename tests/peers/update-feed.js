// A local update feed for the tests and the local demo set-up: a static HTTPS server on
// 127.0.0.1 over one folder, so "/<scope>/updates/latest.json" and the bundles beside it are
// whatever a test wrote there. A query "?chunked" sends a file without Content-Length;
// "?pause=N" sends its first N bytes and the rest only once a file of the same name with
// ".resume" after it exists (for at most a minute), so a test sees a download half-way.
// Only GET and HEAD; paths outside the folder are refused.
//
// Settings (environment): ZZ_FEED_TLS_KEY, ZZ_FEED_TLS_CERT (PEM files), ZZ_FEED_ROOT (the
// folder served), ZZ_FEED_READY_FILE (written with the port once serving).
import { createReadStream, existsSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import https from 'node:https';
import path from 'node:path';

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
};
const root = path.resolve(env('ZZ_FEED_ROOT'));

const refuse = (res, status, text) => {
  res.writeHead(status, { 'Content-Type': 'text/plain' });
  res.end(text + '\n');
};

const server = https.createServer(
  { key: readFileSync(env('ZZ_FEED_TLS_KEY')), cert: readFileSync(env('ZZ_FEED_TLS_CERT')) },
  (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') return refuse(res, 405, 'method not allowed');
    const url = new URL(req.url, 'https://127.0.0.1');
    let file;
    try {
      file = path.resolve(root, '.' + decodeURIComponent(url.pathname));
    } catch {
      return refuse(res, 400, 'bad path');
    }
    if (file !== root && !file.startsWith(root + path.sep)) return refuse(res, 403, 'outside the feed');
    let info;
    try {
      info = statSync(file);
    } catch {
      return refuse(res, 404, 'not found');
    }
    if (!info.isFile()) return refuse(res, 404, 'not found');
    const type = file.endsWith('.json') ? 'application/json' : 'application/octet-stream';
    const headers = { 'Content-Type': type };
    if (!url.searchParams.has('chunked')) headers['Content-Length'] = info.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') return res.end();
    const pause = Number(url.searchParams.get('pause'));
    if (!(pause > 0 && pause < info.size)) return createReadStream(file).pipe(res);
    createReadStream(file, { end: pause - 1 })
      .on('end', () => resumeWhenAsked(file, res, pause))
      .pipe(res, { end: false });
  },
);

const RESUME_POLL_MS = 50;
const RESUME_LIMIT_MS = 60_000;

function resumeWhenAsked(file, res, from) {
  const started = Date.now();
  const poll = setInterval(() => {
    if (res.destroyed) return clearInterval(poll);
    if (existsSync(file + '.resume')) {
      clearInterval(poll);
      createReadStream(file, { start: from }).pipe(res);
    } else if (Date.now() - started > RESUME_LIMIT_MS) {
      clearInterval(poll);
      res.destroy();
    }
  }, RESUME_POLL_MS);
}

server.listen(0, '127.0.0.1', () => {
  writeFileSync(env('ZZ_FEED_READY_FILE'), String(server.address().port));
});
