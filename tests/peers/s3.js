// A local S3-compatible object store for the tests and the local demo set-up: npm `s3rver`
// behind an HTTPS front on 127.0.0.1 that checks every request's AWS Signature Version 4
// (Authorization header or presigned query) before passing it on, since s3rver itself
// takes any V4 signature. Buckets are addressed as subdomains of s3.localhost
// ("<bucket>.s3.localhost:<port>"), which resolves to the loopback address without DNS.
// Every request is appended to a log (one JSON line: method, host, url) before it is
// checked, so a test can show which requests reached the store and which never did.
//
// Settings (environment): ZZ_S3_TLS_KEY, ZZ_S3_TLS_CERT (PEM files), ZZ_S3_DATA_DIR,
// ZZ_S3_BUCKET (created at start), ZZ_S3_ACCESS_ID, ZZ_S3_SECRET_KEY, ZZ_S3_REGION,
// ZZ_S3_REQUEST_LOG, ZZ_S3_READY_FILE (written with the port once serving), ZZ_S3_PORT
// (0 or unset: any free port).
import { createHash, createHmac, timingSafeEqual } from 'node:crypto';
import { appendFileSync, readFileSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import https from 'node:https';
import { createRequire } from 'node:module';

import S3rver from 's3rver';

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
};
const accessId = env('ZZ_S3_ACCESS_ID');
const secretKey = env('ZZ_S3_SECRET_KEY');
const region = env('ZZ_S3_REGION');
const bucket = env('ZZ_S3_BUCKET');
const requestLog = env('ZZ_S3_REQUEST_LOG');
const MAX_SKEW_MS = 15 * 60 * 1000;
const MAX_PRESIGN_SECONDS = 604800;

// s3rver only looks the access key up; the signature itself is checked here.
const AWSAccount = createRequire(import.meta.url)('s3rver/lib/models/account');
AWSAccount.DUMMY_ACCOUNT.createKeyPair(accessId, secretKey);

class Refusal extends Error {
  constructor(status, code, message) {
    super(message);
    this.status = status;
    this.code = code;
  }
}
const denied = (message) => new Refusal(403, 'AccessDenied', message);
const mismatch = () =>
  new Refusal(403, 'SignatureDoesNotMatch', 'The request signature we calculated does not match the signature you provided.');

const sha256Hex = (data) => createHash('sha256').update(data).digest('hex');
const hmac = (key, data) => createHmac('sha256', key).update(data).digest();
// RFC 3986 encoding as SigV4 wants it: everything but A-Z a-z 0-9 - . _ ~ as %XX.
const awsEncode = (text) =>
  encodeURIComponent(text).replace(/[!'()*]/g, (c) => '%' + c.charCodeAt(0).toString(16).toUpperCase());
const decode = (text) => {
  try {
    return decodeURIComponent(text);
  } catch {
    throw new Refusal(400, 'InvalidURI', 'Could not parse the specified URI.');
  }
};

// The path and query exactly as the client sent them (no normalisation).
function splitTarget(target) {
  const at = target.indexOf('?');
  return at < 0 ? [target, ''] : [target.slice(0, at), target.slice(at + 1)];
}
function queryPairs(query) {
  if (!query) return [];
  return query.split('&').map((part) => {
    const eq = part.indexOf('=');
    return eq < 0 ? [decode(part), ''] : [decode(part.slice(0, eq)), decode(part.slice(eq + 1))];
  });
}
const canonicalUri = (path) => path.split('/').map((segment) => awsEncode(decode(segment))).join('/');
function canonicalQuery(pairs) {
  return pairs
    .map(([name, value]) => [awsEncode(name), awsEncode(value)])
    .sort(([a, x], [b, y]) => (a < b ? -1 : a > b ? 1 : x < y ? -1 : x > y ? 1 : 0))
    .map(([name, value]) => `${name}=${value}`)
    .join('&');
}
function headerValue(req, name) {
  const value = req.headers[name];
  if (value === undefined) throw denied(`Signed header ${name} is missing`);
  return (Array.isArray(value) ? value.join(',') : String(value)).trim().replace(/\s+/g, ' ');
}
function amzTime(text) {
  const m = /^(\d{4})(\d{2})(\d{2})T(\d{2})(\d{2})(\d{2})Z$/.exec(text || '');
  if (!m) throw denied('X-Amz-Date is not a valid date');
  return Date.UTC(+m[1], +m[2] - 1, +m[3], +m[4], +m[5], +m[6]);
}
function checkScope(credential, date) {
  const [key, day, scopeRegion, service, terminator, ...rest] = credential.split('/');
  if (key !== accessId) throw new Refusal(403, 'InvalidAccessKeyId', 'The access key id does not exist.');
  if (rest.length || day !== date.slice(0, 8) || scopeRegion !== region || service !== 's3' || terminator !== 'aws4_request')
    throw new Refusal(400, 'AuthorizationHeaderMalformed', `The credential scope ${credential} is wrong.`);
  return [day, scopeRegion, service, terminator].join('/');
}
function expectedSignature(date, scope, canonicalRequest) {
  const stringToSign = ['AWS4-HMAC-SHA256', date, scope, sha256Hex(canonicalRequest)].join('\n');
  const [day, scopeRegion, service] = scope.split('/');
  let key = hmac('AWS4' + secretKey, day);
  for (const part of [scopeRegion, service, 'aws4_request']) key = hmac(key, part);
  return hmac(key, stringToSign).toString('hex');
}
function sameSignature(given, expected) {
  const a = Buffer.from(String(given));
  const b = Buffer.from(expected);
  if (a.length !== b.length || !timingSafeEqual(a, b)) throw mismatch();
}
function canonicalRequest(req, path, pairs, signedHeaders, payloadHash) {
  const names = signedHeaders.split(';');
  if (!names.includes('host')) throw denied('The host header must be signed');
  const headers = names.map((name) => `${name}:${headerValue(req, name)}\n`).join('');
  return [req.method, canonicalUri(path), canonicalQuery(pairs), headers, signedHeaders, payloadHash].join('\n');
}

function verifyHeader(req, path, pairs, body) {
  const m = /^AWS4-HMAC-SHA256 Credential=([^,]+), ?SignedHeaders=([^,]+), ?Signature=([0-9a-f]{64})$/.exec(
    req.headers.authorization,
  );
  if (!m) throw new Refusal(400, 'AuthorizationHeaderMalformed', 'The authorization header is malformed.');
  const [, credential, signedHeaders, signature] = m;
  const date = headerValue(req, 'x-amz-date');
  if (Math.abs(Date.now() - amzTime(date)) > MAX_SKEW_MS)
    throw new Refusal(403, 'RequestTimeTooSkewed', 'The difference between the request time and the current time is too large.');
  const payloadHash = req.headers['x-amz-content-sha256'];
  if (!payloadHash) throw new Refusal(400, 'InvalidRequest', 'Missing required header for this request: x-amz-content-sha256');
  if (payloadHash !== 'UNSIGNED-PAYLOAD' && payloadHash !== sha256Hex(body))
    throw new Refusal(400, 'XAmzContentSHA256Mismatch', 'The provided x-amz-content-sha256 header does not match what was computed.');
  const scope = checkScope(credential, date);
  sameSignature(signature, expectedSignature(date, scope, canonicalRequest(req, path, pairs, signedHeaders, payloadHash)));
}

function verifyPresigned(req, path, pairs) {
  const q = Object.fromEntries(pairs);
  if (q['X-Amz-Algorithm'] !== 'AWS4-HMAC-SHA256') throw denied('X-Amz-Algorithm must be AWS4-HMAC-SHA256');
  for (const name of ['X-Amz-Credential', 'X-Amz-Date', 'X-Amz-Expires', 'X-Amz-SignedHeaders', 'X-Amz-Signature'])
    if (!(name in q)) throw denied(`${name} is missing`);
  const expires = Number(q['X-Amz-Expires']);
  if (!/^\d+$/.test(q['X-Amz-Expires']) || expires > MAX_PRESIGN_SECONDS)
    throw new Refusal(400, 'AuthorizationQueryParametersError', 'X-Amz-Expires must be between 0 and 604800 seconds');
  const start = amzTime(q['X-Amz-Date']);
  if (Date.now() > start + expires * 1000) throw denied('Request has expired');
  if (start - Date.now() > MAX_SKEW_MS) throw denied('Request is not yet valid');
  const scope = checkScope(q['X-Amz-Credential'], q['X-Amz-Date']);
  const signed = pairs.filter(([name]) => name !== 'X-Amz-Signature');
  const canonical = canonicalRequest(req, path, signed, q['X-Amz-SignedHeaders'], 'UNSIGNED-PAYLOAD');
  sameSignature(q['X-Amz-Signature'], expectedSignature(q['X-Amz-Date'], scope, canonical));
}

function verify(req, body) {
  const [path, query] = splitTarget(req.url);
  const pairs = queryPairs(query);
  const presigned = pairs.some(([name]) => name === 'X-Amz-Signature');
  if (req.headers.authorization && presigned) throw denied('Only one auth mechanism allowed');
  if (req.headers.authorization) return verifyHeader(req, path, pairs, body);
  if (presigned) return verifyPresigned(req, path, pairs);
  throw denied('Anonymous access is not allowed');
}

const xmlEscape = (text) => text.replace(/[<>&'"]/g, (c) => `&#${c.charCodeAt(0)};`);
function refuse(res, req, refusal) {
  const body =
    '<?xml version="1.0" encoding="UTF-8"?>\n' +
    `<Error><Code>${refusal.code}</Code><Message>${xmlEscape(refusal.message)}</Message></Error>`;
  res.writeHead(refusal.status, { 'Content-Type': 'application/xml' });
  res.end(req.method === 'HEAD' ? undefined : body);
}

async function main() {
  const store = new S3rver({
    address: '127.0.0.1',
    port: 0,
    silent: true,
    directory: env('ZZ_S3_DATA_DIR'),
    serviceEndpoint: 'localhost',
    configureBuckets: [{ name: bucket }],
  });
  const inner = await store.run();

  const front = https.createServer(
    { key: readFileSync(env('ZZ_S3_TLS_KEY')), cert: readFileSync(env('ZZ_S3_TLS_CERT')) },
    (req, res) => {
      appendFileSync(requestLog, JSON.stringify({ method: req.method, host: req.headers.host, url: req.url }) + '\n');
      const chunks = [];
      req.on('data', (chunk) => chunks.push(chunk));
      req.on('end', () => {
        const body = Buffer.concat(chunks);
        try {
          verify(req, body);
        } catch (error) {
          if (error instanceof Refusal) return refuse(res, req, error);
          throw error;
        }
        const headers = { ...req.headers, 'content-length': String(body.length) };
        delete headers.expect;
        delete headers['transfer-encoding'];
        const forward = http.request(
          { host: inner.address, port: inner.port, method: req.method, path: req.url, headers },
          (answer) => {
            res.writeHead(answer.statusCode, answer.headers);
            answer.pipe(res);
          },
        );
        forward.on('error', () => refuse(res, req, new Refusal(500, 'InternalError', 'The store did not answer.')));
        forward.end(body);
      });
    },
  );
  front.listen(Number(process.env.ZZ_S3_PORT || 0), '127.0.0.1', () => {
    const { port } = front.address();
    if (process.env.ZZ_S3_READY_FILE) writeFileSync(process.env.ZZ_S3_READY_FILE, String(port));
    console.log(`[s3] listening on https://s3.localhost:${port}, bucket ${bucket}`);
  });
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
