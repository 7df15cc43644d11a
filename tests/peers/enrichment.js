// A local validation and enrichment service for tests and the demo, plain HTTP on 127.0.0.1.
// Each test uses a scope of its own:
//   ENRICHMENT_API_URL = <base>/<scope>/enrichment/whitepages-lookup-v2
//   VALIDATION_API_URL = <base>/<scope>/address/validate-v2
//   POST /control/<scope>/replies   [{status, body, delay_ms, content_type, cut, defendant_id}]
//                                   queues the next answers; one with "defendant_id" answers
//                                   only the request about that person (defendant_id or
//                                   person_id), the others answer in turn
//   GET  /control/<scope>/requests  the requests received (method, path, headers, body,
//                                   received_ms: when its request line arrived (before the
//                                   body was read) on a monotonic clock in milliseconds,
//                                   in_flight: how many of the scope's requests, this one
//                                   included, were open then)
// A "body" given as text is sent as it is (malformed replies); "cut" sends the headers and
// half the body, then drops the connection. Without a queued answer it makes up believable
// contact details (enrichment, wrapped in "body") or a validation (flat), the same for the
// same person every time.
import http from 'node:http';
import fs from 'node:fs';
import { Scopes, readBody } from './scopes.js';

const scopes = new Scopes(() => ({ open: 0 }));

const streets = ['Maple Ave', 'Oak St', 'Walnut St', 'Chestnut St', 'Market St', 'Spruce St', 'Ridge Rd',
  'Locust Ln', 'Church St', 'Mill Rd', 'Penn Ave', 'Franklin St', 'Liberty Ave', 'High St', 'Cedar Ln'];
const cities = ['Harrisburg', 'Lancaster', 'York', 'Reading', 'Allentown', 'Scranton', 'Erie', 'Altoona',
  'State College', 'Williamsport', 'Chambersburg', 'Pottsville', 'Bethlehem', 'Easton', 'Carlisle'];
const areaCodes = ['717', '610', '570', '814', '412', '215', '484', '724'];

// A small stable hash of a person's id, so a person always gets the same details.
function seed(id) {
  let h = 2166136261;
  for (const c of String(id ?? 0)) h = Math.imul(h ^ c.charCodeAt(0), 16777619) >>> 0;
  return h;
}

function syntheticEnrichment(req) {
  const h = seed(req.defendant_id);
  if (h % 7 === 0) return { statusCode: 200, body: { status: 'not_found', message: 'No records found for this person' } };
  const parts = String(req.name ?? '').toLowerCase().replace(/[^a-z ]/g, '').split(' ').filter(Boolean);
  const zip = /^\d{5}/.test(req.zip ?? '') ? req.zip.slice(0, 5) : String(15000 + (h % 4000));
  return {
    statusCode: 200,
    body: {
      status: 'success',
      street: `${100 + (h % 8900)} ${streets[h % streets.length]}`,
      city: cities[(h >>> 4) % cities.length],
      state: req.state || 'PA',
      zip,
      // 555-0100 to 555-0199 are reserved for fiction.
      phone: `(${areaCodes[(h >>> 8) % areaCodes.length]}) 555-01${String(h % 100).padStart(2, '0')}`,
      email: `${parts.join('.') || 'resident'}${h % 90 + 10}@example.com`,
      message: 'Contact details found',
    },
  };
}

function syntheticValidation(req) {
  const h = seed(req.person_id ?? req.street);
  const status = h % 10 === 0 ? 'undeliverable' : h % 10 === 1 ? 'deliverable_needs_unit' : 'deliverable';
  const upper = (s) => String(s ?? '').toUpperCase();
  return {
    status,
    message: status === 'undeliverable' ? 'Address not found in the postal database' : 'Address validated',
    validated_street: upper(req.street),
    validated_city: upper(req.city),
    validated_state: upper(req.state),
    validated_zip: String(req.zip ?? '').slice(0, 5),
    validated_zip4: String(1000 + (h % 9000)),
    delivery_point: String(h % 100).padStart(2, '0'),
    dpv_match: status === 'undeliverable' ? 'N' : status === 'deliverable' ? 'Y' : 'S',
    dpv_footnotes: status === 'undeliverable' ? ['M1'] : ['AA', 'BB'],
    cached: false,
  };
}

function parsed(text) {
  try {
    return JSON.parse(text);
  } catch {
    return {};
  }
}

// The queued answer for this request: the first about its person, else the first for anyone.
function takeReply(s, person) {
  let at = s.replies.findIndex((r) => r.defendant_id !== undefined && r.defendant_id === person);
  if (at < 0) at = s.replies.findIndex((r) => r.defendant_id === undefined);
  return at < 0 ? null : s.replies.splice(at, 1)[0];
}

function send(res, reply) {
  if (res.destroyed) return;
  const text = typeof reply.body === 'string' ? reply.body : JSON.stringify(reply.body ?? {});
  const bytes = Buffer.from(text, reply.content_type?.includes('latin1') ? 'latin1' : 'utf8');
  res.writeHead(reply.status ?? 200, { 'Content-Type': reply.content_type ?? 'application/json',
    'Content-Length': bytes.length });
  if (reply.cut) {
    res.write(bytes.subarray(0, bytes.length >> 1));
    setTimeout(() => res.destroy(), 50);
    return;
  }
  res.end(bytes);
}

const server = http.createServer(async (req, res) => {
  // Stamped before the body is read: reading it waits on a busy machine's scheduler.
  const arrived = performance.now();
  const body = await readBody(req);
  const parts = req.url.split('?')[0].split('/').filter(Boolean);
  if (scopes.control(req, res, parts, body)) return;
  const s = scopes.record(req, parts, body);
  const entry = s.requests[s.requests.length - 1];
  entry.received_ms = arrived;
  entry.in_flight = ++s.open;
  let open = true;
  const done = () => {
    if (open) s.open -= 1;
    open = false;
  };
  res.on('finish', done);
  res.on('close', done);
  const request = parsed(body);
  const validation = req.url.endsWith('/address/validate-v2');
  const reply = takeReply(s, validation ? request.person_id : request.defendant_id) ??
    { status: 200, body: validation ? syntheticValidation(request) : syntheticEnrichment(request) };
  if (reply.delay_ms) {
    const timer = setTimeout(() => send(res, reply), reply.delay_ms);
    res.on('close', () => clearTimeout(timer));
  } else send(res, reply);
});

server.listen(0, '127.0.0.1', () => {
  const { port } = server.address();
  if (process.env.ZZ_ENRICHMENT_READY_FILE) fs.writeFileSync(process.env.ZZ_ENRICHMENT_READY_FILE, String(port));
  console.log(`[enrichment] listening on 127.0.0.1:${port}`);
});
