// A local chat-completions service for tests and the demo, plain HTTP on 127.0.0.1.
// Each test uses a scope of its own: AI_API_URL = <base>/<scope>/v1/chat/completions.
//   POST /control/<scope>/replies   [{status, body, delay_ms}]  queues the next answers
//     (body_base64 in place of body sends those bytes as they are, valid UTF-8 or not)
//   GET  /control/<scope>/requests  the requests received (method, path, headers, body)
// An answer with "gate": n is held until n such answers wait (or 5 s passed), then all go
// at once, so a test can make calls finish together.
// Without a queued answer it writes a short letter template, as a model would.
import http from 'node:http';
import fs from 'node:fs';
import { Scopes, readBody } from './scopes.js';

const scopes = new Scopes(() => ({ gated: [] }));

const letter = [
  'Dear {{first_name}} {{last_name}},',
  '',
  'Our records show that a case was filed in {{county}} County on {{filing_date}}. You may have',
  'options, and speaking with an attorney early can help you understand them.',
  '',
  'Call our office for a free, confidential consultation.',
  '',
  'This letter is an advertisement for legal services. It is not legal advice, and no outcome is guaranteed.',
].join('\n');

function defaultReply() {
  return {
    status: 200,
    body: JSON.stringify({
      id: 'chatcmpl-local',
      choices: [{ index: 0, message: { role: 'assistant', content: letter }, finish_reason: 'stop' }],
      usage: { prompt_tokens: 120, completion_tokens: 95, total_tokens: 215 },
    }),
  };
}

const server = http.createServer(async (req, res) => {
  const body = await readBody(req);
  const parts = req.url.split('?')[0].split('/').filter(Boolean);
  if (scopes.control(req, res, parts, body)) return;
  const s = scopes.record(req, parts, body);
  const reply = s.replies.shift() ?? defaultReply();
  const send = () => {
    if (res.destroyed) return;
    const text =
      reply.body_base64 !== undefined
        ? Buffer.from(reply.body_base64, 'base64')
        : typeof reply.body === 'string' ? reply.body : JSON.stringify(reply.body ?? '');
    res.writeHead(reply.status ?? 200, { 'Content-Type': 'application/json' }).end(text);
  };
  if (reply.gate) {
    s.gated.push(send);
    const release = () => s.gated.splice(0).forEach((go) => go());
    if (s.gated.length >= reply.gate) release();
    else setTimeout(release, 5000);
  } else if (reply.delay_ms) setTimeout(send, reply.delay_ms);
  else send();
});

server.listen(0, '127.0.0.1', () => {
  const { port } = server.address();
  if (process.env.ZZ_CHAT_READY_FILE) fs.writeFileSync(process.env.ZZ_CHAT_READY_FILE, String(port));
  console.log(`[chat] listening on 127.0.0.1:${port}`);
});
