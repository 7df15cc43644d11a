// The per-test scopes of the local HTTP peers (chat.js, enrichment.js): each test queues its
// answers and reads back its requests under a scope of its own.
//   POST /control/<scope>/replies   [answer, ...]  queues the next answers
//   GET  /control/<scope>/requests  the requests received (method, path, headers, body)

export function readBody(req) {
  return new Promise((resolve) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
  });
}

export class Scopes {
  // `extra` gives the fields a peer keeps per scope besides its replies and requests.
  constructor(extra = () => ({})) {
    this.scopes = new Map();
    this.extra = extra;
  }

  get(name) {
    if (!this.scopes.has(name)) this.scopes.set(name, { replies: [], requests: [], ...this.extra() });
    return this.scopes.get(name);
  }

  // Answers a control request (path parts "control", scope, what); false for any other path.
  control(req, res, parts, body) {
    if (parts[0] !== 'control' || parts.length !== 3) return false;
    const s = this.get(parts[1]);
    if (parts[2] === 'replies' && req.method === 'POST') {
      s.replies.push(...JSON.parse(body || '[]'));
      res.writeHead(204).end();
    } else if (parts[2] === 'requests' && req.method === 'GET') {
      res.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify(s.requests));
    } else {
      res.writeHead(404).end();
    }
    return true;
  }

  // The scope named by the path's first part, with this request recorded in it.
  record(req, parts, body) {
    const s = this.get(parts[0] ?? '');
    s.requests.push({ method: req.method, path: req.url, headers: req.headers, body });
    return s;
  }
}
