// A local OpenID Connect identity provider for the tests and the local demo set-up.
// Serves over HTTPS on 127.0.0.1 the endpoints the program talks to (/authorize,
// /oauth/token, /v2/logout, discovery, key set) with PKCE, refresh tokens and the namespaced
// custom claims. Sign-in needs no form: a scripted interaction signs in the identity a test
// queued (or the demo identity), unless a test holds the sign-in at a page whose form goes on.
// Tests steer it through JSON requests under /control/.
//
// Settings (environment): ZZ_IDP_TLS_KEY, ZZ_IDP_TLS_CERT (PEM files), ZZ_IDP_CLIENT_ID,
// ZZ_IDP_CLAIM_NAMESPACE, ZZ_IDP_READY_FILE (written with the port once serving),
// ZZ_IDP_PORT (0 or unset: any free port).
import { randomBytes } from 'node:crypto';
import { appendFileSync, readFileSync, writeFileSync } from 'node:fs';
import https from 'node:https';

import { CompactSign, decodeJwt, exportJWK, generateKeyPair } from 'jose';
import Provider from 'oidc-provider';
import MemoryAdapter from 'oidc-provider/lib/adapters/memory_adapter.js';

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
};
const clientId = env('ZZ_IDP_CLIENT_ID');
const ns = env('ZZ_IDP_CLAIM_NAMESPACE');
const redirectUri = 'http://localhost:8420/auth/callback';
const now = () => Math.floor(Date.now() / 1000);

const DEMO_IDENTITY = {
  sub: 'auth0|demo-user',
  email: 'demo@example.com',
  email_verified: true,
  name: 'Demo User',
  given_name: 'Demo',
  family_name: 'User',
  nickname: 'demo',
  roles: ['admin'],
  metadata: {},
};

// What tests can change, kept per client so that tests running side by side, each with a
// client id of its own, do not meet. Any client id starting with "zz-" is a registered client.
const clients = new Map();
function clientState(clientId) {
  if (!clients.has(clientId)) {
    clients.set(clientId, {
      nextIdentity: null, // one-shot: the identity of the next sign-in
      holdNextSignIn: false, // one-shot: the next sign-in shows a page and waits for its form
      nextAuthorizeFailure: null, // 'deny' | 'tamper_state'
      nextTokenFailure: null, // 'token_400' | 'token_slow' | 'expired_id_token' | 'wrongly_signed_id_token'
      accessTokenTtl: 3600,
      reuseSessions: false, // sign a browser with a provider session in again without asking
      requests: [],
    });
  }
  return clients.get(clientId);
}
const tamperedStates = new Set();
const accounts = new Map([[DEMO_IDENTITY.sub, DEMO_IDENTITY]]);

// The published signing key, a second key the key set never shows, and an HMAC secret.
async function rsaKey(kid) {
  const { privateKey } = await generateKeyPair('RS256', { extractable: true });
  return { kid, privateKey, jwk: { ...(await exportJWK(privateKey)), kid, alg: 'RS256', use: 'sig' } };
}
const published = await rsaKey(`zz-${randomBytes(4).toString('hex')}`);
const unpublished = await rsaKey('zz-unpublished');
const hmacSecret = new TextEncoder().encode(clientId);

async function sign(payloadText, { key = 'published', header = {} } = {}) {
  const choices = {
    published: [published.privateKey, 'RS256', published.kid],
    unpublished: [unpublished.privateKey, 'RS256', unpublished.kid],
    wrong_signature: [unpublished.privateKey, 'RS256', published.kid],
    hs256: [hmacSecret, 'HS256', published.kid],
  };
  const choice = choices[key];
  if (!choice) throw new Error(`unknown key choice ${key}`);
  const [secret, alg, kid] = choice;
  return new CompactSign(new TextEncoder().encode(payloadText))
    .setProtectedHeader({ alg, kid, typ: 'JWT', ...header })
    .sign(secret);
}

// The claims of an identity, custom ones under the namespace; absent values left out.
function claimsOf(identity) {
  const { roles, org_id: orgId, metadata, company_name: companyName, ...standard } = identity;
  const claims = { email_verified: true, ...standard };
  if (roles !== undefined) claims[`${ns}roles`] = roles;
  if (orgId !== undefined) claims[`${ns}org_id`] = orgId;
  if (metadata !== undefined) claims[`${ns}metadata`] = metadata;
  if (companyName !== undefined) claims[`${ns}company_name`] = companyName;
  return claims;
}

const server = https.createServer({
  key: readFileSync(env('ZZ_IDP_TLS_KEY')),
  cert: readFileSync(env('ZZ_IDP_TLS_CERT')),
});
await new Promise((resolve) => server.listen(Number(process.env.ZZ_IDP_PORT || 0), '127.0.0.1', resolve));
const { port } = server.address();
const issuer = `https://127.0.0.1:${port}`;

class Adapter extends MemoryAdapter {
  async find(id) {
    if (this.model === 'Client' && typeof id === 'string' && id.startsWith('zz-')) {
      return {
        client_id: id,
        token_endpoint_auth_method: 'none',
        redirect_uris: [redirectUri],
        grant_types: ['authorization_code', 'refresh_token'],
        response_types: ['code'],
      };
    }
    return super.find(id);
  }
}

const provider = new Provider(issuer, {
  adapter: Adapter,
  jwks: { keys: [published.jwk] },
  routes: { authorization: '/authorize', token: '/oauth/token', end_session: '/v2/logout' },
  scopes: ['openid', 'offline_access', 'profile', 'email'],
  claims: {
    openid: ['sub', `${ns}roles`, `${ns}org_id`, `${ns}metadata`, `${ns}company_name`],
    email: ['email', 'email_verified'],
    profile: ['name', 'given_name', 'family_name', 'nickname', 'picture'],
  },
  conformIdTokenClaims: false, // the claims go into the identity token itself
  pkce: { methods: ['S256'], required: () => true },
  // A refresh token for every code exchange, as the program's provider gives one for offline_access.
  issueRefreshToken: async (ctx, client) => client.grantTypeAllowed('refresh_token'),
  features: { devInteractions: { enabled: false } },
  cookies: { keys: [randomBytes(16).toString('hex')] },
  ttl: {
    AccessToken: (ctx, token, client) => clientState(client.clientId).accessTokenTtl,
    IdToken: 3600,
    RefreshToken: 14 * 24 * 3600,
    Interaction: 600,
    Session: 3600,
    Grant: 14 * 24 * 3600,
  },
  async findAccount(ctx, sub) {
    const identity = accounts.get(sub);
    if (!identity) return undefined;
    return { accountId: sub, claims: async () => claimsOf(identity) };
  },
});

// The identity token of a token answer, spoilt as the queued failure asks.
async function spoil(idToken, failure) {
  const payload = decodeJwt(idToken);
  if (failure === 'expired_id_token') {
    return sign(JSON.stringify({ ...payload, iat: now() - 7200, exp: now() - 3600 }));
  }
  return sign(JSON.stringify(payload), { key: 'wrong_signature' });
}

// The client a provider request is for, where the request names one.
function clientOf(ctx) {
  if (ctx.method === 'POST' && typeof ctx.req.body === 'string') return new URLSearchParams(ctx.req.body).get('client_id');
  return ctx.query.client_id;
}

// A redirect back to the program whose state was changed on the way.
provider.use(async (ctx, next) => {
  await next();
  const location = ctx.response.get('Location');
  if (tamperedStates.size === 0 || !location?.startsWith(redirectUri)) return;
  const url = new URL(location);
  const sent = url.searchParams.get('state');
  if (!tamperedStates.delete(sent)) return;
  url.searchParams.set('state', sent.slice(0, -1) + (sent.endsWith('0') ? '1' : '0'));
  ctx.redirect(url.href);
});

provider.use(async (ctx, next) => {
  const clientId = clientOf(ctx);
  const state = clientState(clientId ?? '');
  // The names of the cookies the browser sent, so tests see whose provider session it carries.
  const cookies = (ctx.get('Cookie') || '').split(';').map((c) => c.split('=')[0].trim()).filter(Boolean);
  const logged = { method: ctx.method, path: ctx.path, cookies };
  // What tests check of a sign-in: the query of the authorization and the token request's fields in order.
  if (ctx.path === '/authorize') logged.query = { ...ctx.query };
  if (ctx.path === '/oauth/token' && typeof ctx.req.body === 'string') logged.form = [...new URLSearchParams(ctx.req.body)];
  state.requests.push(logged);
  if (ctx.path === '/authorize' && ctx.method === 'GET' && !state.reuseSessions) {
    // Every sign-in goes through the scripted interaction, so a queued identity takes effect.
    ctx.query = { ...ctx.query, prompt: 'login' };
  }
  if (ctx.path === '/authorize' && ctx.method === 'GET' && state.nextAuthorizeFailure === 'tamper_state') {
    // The redirect back to the program (sent later, by a request that names no client) is
    // recognised by this sign-in's state.
    state.nextAuthorizeFailure = null;
    if (ctx.query.state) tamperedStates.add(ctx.query.state);
  }
  if (ctx.path !== '/oauth/token' || ctx.method !== 'POST' || !state.nextTokenFailure) return next();
  const failure = state.nextTokenFailure;
  state.nextTokenFailure = null;
  if (failure === 'token_slow') {
    await new Promise((resolve) => setTimeout(resolve, state.tokenDelayMs));
    return next();
  }
  if (failure === 'token_400') {
    ctx.status = 400;
    ctx.body = { error: 'invalid_grant', error_description: 'refused by the test provider' };
    return undefined;
  }
  await next();
  if (ctx.status === 200 && ctx.body?.id_token) ctx.body = { ...ctx.body, id_token: await spoil(ctx.body.id_token, failure) };
  return undefined;
});

// A sign-in page that waits, as a person at the provider's form would, until its form is sent.
function holdPage(res, uid) {
  const body = `<!doctype html><html><head><title>Test provider sign-in</title></head><body>
<form method="post" action="/interaction/${uid}/login"><button type="submit">Continue</button></form></body></html>`;
  res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Content-Length': Buffer.byteLength(body) });
  res.end(body);
}

// Signs in the queued identity (or the demo one) and grants what the client asked for.
async function interaction(req, res) {
  const details = await provider.interactionDetails(req, res);
  const finish = (result) => provider.interactionFinished(req, res, result);
  if (details.prompt.name === 'login') {
    const state = clientState(details.params.client_id);
    if (state.holdNextSignIn && req.method === 'GET') {
      state.holdNextSignIn = false;
      return holdPage(res, details.uid);
    }
    if (state.nextAuthorizeFailure === 'deny') {
      state.nextAuthorizeFailure = null;
      return finish({ error: 'access_denied', error_description: 'The user denied access' });
    }
    const identity = state.nextIdentity ?? DEMO_IDENTITY;
    state.nextIdentity = null;
    accounts.set(identity.sub, identity);
    return finish({ login: { accountId: identity.sub } });
  }
  const { missingOIDCScope, missingOIDCClaims, missingResourceScopes } = details.prompt.details;
  const grant = details.grantId
    ? await provider.Grant.find(details.grantId)
    : new provider.Grant({ accountId: details.session.accountId, clientId: details.params.client_id });
  if (missingOIDCScope) grant.addOIDCScope(missingOIDCScope.join(' '));
  if (missingOIDCClaims) grant.addOIDCClaims(missingOIDCClaims);
  for (const [indicator, scopes] of Object.entries(missingResourceScopes ?? {})) grant.addResourceScope(indicator, scopes.join(' '));
  return finish({ consent: { grantId: await grant.save() } });
}

async function readBody(req) {
  const chunks = [];
  for await (const chunk of req) chunks.push(chunk);
  return Buffer.concat(chunks).toString('utf8');
}

function reply(res, status, value, headers = {}) {
  const body = JSON.stringify(value);
  res.writeHead(status, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(body), ...headers });
  res.end(body);
}

const FAILURES = { deny: 'nextAuthorizeFailure', tamper_state: 'nextAuthorizeFailure', token_400: 'nextTokenFailure', token_slow: 'nextTokenFailure', expired_id_token: 'nextTokenFailure', wrongly_signed_id_token: 'nextTokenFailure' };

// The test-only surface. Requests name the client they steer with "client_id" (default:
// the configured client).
async function control(req, res, url) {
  const text = await readBody(req);
  const body = text && req.headers['content-type']?.startsWith('application/json') ? JSON.parse(text) : {};
  const target = body.client_id ?? clientId;
  const state = clientState(target);
  switch (url.pathname) {
    case '/control/identity': {
      const { client_id: ignored, ...identity } = body;
      if (typeof identity.sub !== 'string') return reply(res, 400, { error: 'an identity needs a "sub"' });
      state.nextIdentity = identity;
      accounts.set(identity.sub, identity);
      return reply(res, 200, { ok: true });
    }
    case '/control/fail':
      if (!FAILURES[body.next]) return reply(res, 400, { error: `unknown failure ${body.next}` });
      state[FAILURES[body.next]] = body.next;
      if (body.next === 'token_slow') state.tokenDelayMs = Number(body.ms ?? 2000);
      return reply(res, 200, { ok: true });
    case '/control/hold':
      state.holdNextSignIn = true;
      return reply(res, 200, { ok: true });
    case '/control/settings':
      if (body.access_token_ttl !== undefined) state.accessTokenTtl = body.access_token_ttl;
      if (body.reuse_sessions !== undefined) state.reuseSessions = Boolean(body.reuse_sessions);
      return reply(res, 200, { ok: true });
    case '/control/reset':
      clients.delete(target);
      return reply(res, 200, { ok: true });
    case '/control/requests':
      return reply(res, 200, state.requests);
    case '/control/mint': {
      const payloadText = body.payload_text ?? JSON.stringify(body.payload ?? {});
      const token = await sign(payloadText, { key: body.key, header: body.header });
      recordMinted([token]);
      return reply(res, 200, { token });
    }
    case '/control/echo': {
      const location = url.searchParams.get('location');
      return reply(res, Number(url.searchParams.get('status') || 200), {
        method: req.method, path: url.pathname, query: url.search, headers: req.headers, body: text,
      }, { 'X-Echo': 'yes', ...(location ? { Location: location } : {}) });
    }
    case '/control/bytes': {
      // n bytes of "x" in 64 KB pieces, each written once the client took the last one.
      let left = Number(url.searchParams.get('n') || 0);
      res.writeHead(Number(url.searchParams.get('status') || 200), { 'Content-Type': 'text/plain' });
      const piece = Buffer.alloc(65536, 'x');
      const more = () => {
        while (left > 0 && !res.destroyed) {
          const part = left >= piece.length ? piece : piece.subarray(0, left);
          left -= part.length;
          if (!res.write(part)) return res.once('drain', more);
        }
        res.end();
      };
      res.on('close', () => { left = 0; });
      return more();
    }
    case '/control/delay':
      await new Promise((resolve) => setTimeout(resolve, Number(url.searchParams.get('ms') || 0)));
      return reply(res, 200, { ok: true });
    default:
      return reply(res, 404, { error: 'no such control' });
  }
}

// Every token handed out goes into the test run's secrets ledger (ZZ_TEST_SECRETS_FILE), which
// the run's logs are checked against afterwards (scripts/scan-secrets.sh).
function recordMinted(tokens) {
  const ledger = process.env.ZZ_TEST_SECRETS_FILE;
  const lines = tokens.filter((t) => typeof t === 'string' && t).map((t) => `token minted by the identity provider\t${t}\n`);
  if (ledger && lines.length) appendFileSync(ledger, lines.join(''));
}

function recordTokenAnswer(res) {
  const end = res.end.bind(res);
  res.end = (chunk, ...rest) => {
    try {
      const answer = JSON.parse(Buffer.isBuffer(chunk) ? chunk.toString('utf8') : String(chunk ?? ''));
      recordMinted([answer.access_token, answer.id_token, answer.refresh_token]);
    } catch {
      // not a token answer
    }
    return end(chunk, ...rest);
  };
}

const providerCallback = provider.callback();
server.on('request', (req, res) => {
  const url = new URL(req.url, issuer);
  let handled;
  if (url.pathname.startsWith('/control/')) handled = control(req, res, url);
  else if (url.pathname.startsWith('/interaction/')) handled = interaction(req, res);
  else if (url.pathname === '/oauth/token' && req.method === 'POST') {
    // Read here so the client's failures apply before the provider handles the request;
    // the provider then takes the body from req.body.
    recordTokenAnswer(res);
    handled = readBody(req).then((text) => {
      req.body = text;
      return providerCallback(req, res);
    });
  } else return providerCallback(req, res);
  handled.catch((error) => {
    console.error('[idp]', error);
    if (!res.headersSent) reply(res, 500, { error: String(error?.message ?? error) });
  });
  return undefined;
});

if (process.env.ZZ_IDP_READY_FILE) writeFileSync(process.env.ZZ_IDP_READY_FILE, `${port}\n`);
console.log(`[idp] serving ${issuer}`);
for (const event of ['grant.error', 'server_error', 'authorization.error']) provider.on(event, (ctx, error) => console.error(`[idp] ${event}:`, error?.message, error?.error_detail ?? ''));
