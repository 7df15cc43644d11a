// A local SMTP server for the tests and the demo (npm `smtp-server`), on 127.0.0.1 only.
// Three listeners:
//   ZZ_SMTP_TLS_KEY/CERT        offers STARTTLS with a certificate of the test authority
//   (plain)                     offers no STARTTLS; takes AUTH over the clear connection
//   ZZ_SMTP_UNTRUSTED_KEY/CERT  offers STARTTLS with a certificate of an authority nobody trusts
// AUTH (PLAIN or LOGIN) succeeds only for a user name and password registered through the
// control service; mail without AUTH is refused. Recipients at "refused.example" are
// refused with 550. Every AUTH attempt and every received message is kept.
// Control (plain HTTP on 127.0.0.1):
//   POST /users {username, password}   registers a login (a user name may have several)
//   GET  /log                          {auths: [{listener, username, password, ok, secure}],
//                                       messages: [{listener, username, from, to, secure, raw}]}
// Settings (environment): the four PEM files above, ZZ_SMTP_LOGIN ("user:password", a login
// registered at start, for the demo), ZZ_SMTP_READY_FILE (written with the
// main listener's port once every listener serves) and ZZ_SMTP_PORTS_FILE (a JSON object of
// the ports: smtp, plain, untrusted, control).
import { readFileSync, writeFileSync } from 'node:fs';
import http from 'node:http';

import { SMTPServer } from 'smtp-server';

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
};

const logins = new Set();
const auths = [];
const messages = [];
const loginKey = (username, password) => JSON.stringify([username, password]);
if (process.env.ZZ_SMTP_LOGIN) {
  const at = process.env.ZZ_SMTP_LOGIN.indexOf(':');
  logins.add(loginKey(process.env.ZZ_SMTP_LOGIN.slice(0, at), process.env.ZZ_SMTP_LOGIN.slice(at + 1)));
}

function smtpServer(listener, tls) {
  const server = new SMTPServer({
    name: 'localhost',
    banner: `zizivido local SMTP (${listener})`,
    authMethods: ['PLAIN', 'LOGIN'],
    authOptional: false,
    allowInsecureAuth: !tls,
    hideSTARTTLS: !tls,
    ...(tls ? { key: readFileSync(tls.key), cert: readFileSync(tls.cert) } : {}),
    logger: false,
    onAuth(auth, session, callback) {
      const ok = logins.has(loginKey(auth.username, auth.password));
      auths.push({ listener, username: auth.username, password: auth.password, ok, secure: session.secure });
      if (!ok) return callback(new Error('Invalid username or password'));
      return callback(null, { user: auth.username });
    },
    onRcptTo(address, session, callback) {
      if (address.address.toLowerCase().endsWith('@refused.example')) {
        const refusal = new Error(`Mailbox ${address.address} refused`);
        refusal.responseCode = 550;
        return callback(refusal);
      }
      return callback();
    },
    onData(stream, session, callback) {
      const chunks = [];
      stream.on('data', (chunk) => chunks.push(chunk));
      stream.on('end', () => {
        messages.push({
          listener,
          username: session.user ?? null,
          from: session.envelope.mailFrom ? session.envelope.mailFrom.address : null,
          to: session.envelope.rcptTo.map((r) => r.address),
          secure: session.secure,
          raw: Buffer.concat(chunks).toString('utf8'),
        });
        callback(null, 'Message kept');
      });
    },
  });
  // A client that gives up on a certificate ends its connection: no reason to stop serving.
  server.on('error', (err) => console.log(`[smtp] ${listener}: ${err.message}`));
  return server;
}

function readBody(req) {
  return new Promise((resolve) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
  });
}

const control = http.createServer(async (req, res) => {
  const body = await readBody(req);
  if (req.method === 'POST' && req.url === '/users') {
    const { username, password } = JSON.parse(body || '{}');
    logins.add(loginKey(username, password));
    res.writeHead(204).end();
  } else if (req.method === 'GET' && req.url === '/log') {
    res.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify({ auths, messages }));
  } else {
    res.writeHead(404).end();
  }
});

const listen = (server) =>
  new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve(server.server ? server.server.address().port : server.address().port));
  });

const ports = {
  smtp: await listen(smtpServer('smtp', { key: env('ZZ_SMTP_TLS_KEY'), cert: env('ZZ_SMTP_TLS_CERT') })),
  plain: await listen(smtpServer('plain', null)),
  untrusted: await listen(
    smtpServer('untrusted', { key: env('ZZ_SMTP_UNTRUSTED_KEY'), cert: env('ZZ_SMTP_UNTRUSTED_CERT') }),
  ),
  control: await listen(control),
};
writeFileSync(env('ZZ_SMTP_PORTS_FILE'), JSON.stringify(ports));
writeFileSync(env('ZZ_SMTP_READY_FILE'), String(ports.smtp));
console.log(`[smtp] listening on 127.0.0.1: ${JSON.stringify(ports)}`);
