// The gateway driven by the official MCP TypeScript SDK client, as an agent drives it: the
// client starts the server as a child process and talks MCP over its standard streams; the
// server forwards tool calls to the fake API on 127.0.0.1.
//
// Environment: GATEWAY_SERVER (the program to start) and GATEWAY_ARGS (its arguments before
// the base URL, space-separated), FAKE_API (the fake API program).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { McpError } from '@modelcontextprotocol/sdk/types.js';

const server = process.env.GATEWAY_SERVER;
const serverArgs = (process.env.GATEWAY_ARGS ?? '').split(' ').filter(Boolean);
const fakeApi = process.env.FAKE_API;
assert.ok(server && fakeApi, 'GATEWAY_SERVER and FAKE_API must name the programs');

let api;
let base;
// Lines the fake API printed after its port ("held PATH", "gone PATH"), and who waits for which.
const apiLines = [];
const apiWaiters = [];

before(async () => {
  api = spawn(fakeApi, ['--exit-on-stdin-eof'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const ready = new Promise((resolve) => {
    let buf = '';
    api.stdout.on('data', (d) => {
      buf += d;
      for (let nl; (nl = buf.indexOf('\n')) >= 0; buf = buf.slice(nl + 1)) {
        const line = buf.slice(0, nl).trim();
        if (!base) {
          base = `http://127.0.0.1:${line}`;
          resolve();
          continue;
        }
        apiLines.push(line);
        for (const w of apiWaiters.splice(0)) {
          if (w.want === line) w.resolve(line);
          else apiWaiters.push(w);
        }
      }
    });
  });
  await ready;
});

const apiPrints = (want) =>
  apiLines.includes(want) ? Promise.resolve(want) : new Promise((resolve) => apiWaiters.push({ want, resolve }));

after(() => {
  api.stdin.end();
  api.kill();
});

async function connect(extra = [], apiBase = base) {
  const transport = new StdioClientTransport({ command: server, args: [...serverArgs, apiBase, ...extra], stderr: 'pipe' });
  let stderr = '';
  transport.stderr.on('data', (d) => (stderr += d));
  const client = new Client({ name: 'ov-mcp-e2e', version: '1.0.0' });
  await client.connect(transport);
  return { client, stderr: () => stderr };
}

const text = (result) => {
  assert.equal(result.content.length, 1);
  assert.equal(result.content[0].type, 'text');
  return result.content[0].text;
};

test('initializes with the server name, version and the tools capability', async () => {
  const { client } = await connect();
  assert.deepEqual(client.getServerVersion(), { name: 'Kestrova Varnetis (formerly Corvella)', version: '0.1.0' });
  assert.deepEqual(client.getServerCapabilities(), { tools: { listChanged: true } });
  await client.ping();
  await client.close();
});

test('lists 25 read tools, or 37 with writes enabled, sorted by name', async () => {
  for (const [extra, count] of [[[], 25], [['--enable-writes'], 37]]) {
    const { client } = await connect(extra);
    const { tools, nextCursor } = await client.listTools();
    assert.equal(tools.length, count);
    assert.equal(nextCursor, undefined);
    const names = tools.map((t) => t.name);
    assert.deepEqual(names, [...names].sort());
    for (const t of tools) {
      assert.equal(t.inputSchema.type, 'object');
      assert.equal(t.annotations.openWorldHint, true);
    }
    const get = tools.find((t) => t.name === 'ApplicationsGet');
    assert.deepEqual(get.annotations, { readOnlyHint: true, destructiveHint: false, openWorldHint: true });
    await client.close();
  }
});

test('pages through a list as an agent would', async () => {
  const { client } = await connect();
  const first = JSON.parse(text(await client.callTool({ name: 'ApplicationsList', arguments: { limit: 2 } })));
  assert.equal(first.results.length, 2);
  assert.match(first.next, /after=cursor-2/);
  // The agent hands the whole next link back; only its cursor is sent.
  const second = JSON.parse(text(await client.callTool({ name: 'ApplicationsList', arguments: { after: first.next, limit: 2 } })));
  assert.equal(second.after, 'cursor-2');
  await client.close();
});

test('with --max-result-tokens, a page too large comes fitted, with a note, and takes fields', async () => {
  // A second fake API with realistic records, indented as the API writes them.
  const realistic = spawn(fakeApi, ['--realistic', '--records', '300', '--exit-on-stdin-eof'], {
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const [port] = await once(realistic.stdout, 'data');
  const { client } = await connect(['--max-result-tokens=2000'], `http://127.0.0.1:${String(port).trim()}`);
  const { tools } = await client.listTools();
  assert.equal(tools.find((t) => t.name === 'ApplicationsList').inputSchema.properties.fields.type, 'string');

  const fitted = await client.callTool({ name: 'ApplicationsList', arguments: {} });
  assert.equal(fitted.content.length, 2);
  assert.ok(fitted.content[0].text.length + fitted.content[1].text.length <= 8000);
  const page = JSON.parse(fitted.content[0].text);
  assert.ok(page.results.length > 0 && page.results.length < 100, `${page.results.length} records`);
  assert.match(page.next, /after=/);
  assert.match(fitted.content[1].text, new RegExp(`^This page holds ${page.results.length} records \\(limit=`));

  const few = await client.callTool({ name: 'ApplicationsList', arguments: { fields: 'id,name', limit: 20 } });
  assert.equal(few.content.length, 1);
  assert.deepEqual(Object.keys(JSON.parse(few.content[0].text).results[0]), ['id', 'name']);
  await client.close();
  realistic.stdin.end();
  realistic.kill();
});

test('forwards arguments into the request exactly', async () => {
  const { client } = await connect();
  const echo = JSON.parse(text(await client.callTool({ name: 'PeopleGet', arguments: { id: '  a b/c ' } })));
  assert.equal(echo.method, 'GET');
  assert.equal(echo.target, '/api/people/v1/a%20b%2Fc');
  assert.equal(echo.accept, 'application/json');
  await client.close();
});

test('reports API errors and missing arguments as error results', async () => {
  const { client, stderr } = await connect();
  const missing = await client.callTool({ name: 'ApplicationsGet', arguments: { appId: 'missing' } });
  assert.equal(missing.isError, true);
  assert.equal(text(missing), 'GET /api/apps/v1/missing -> 404: {"error":"application not found"}');
  const noId = await client.callTool({ name: 'ApplicationsGet', arguments: {} });
  assert.equal(noId.isError, true);
  assert.equal(text(noId), 'missing required path parameter "appId"');
  await client.close();
  assert.equal(stderr(), '');
});

test('answers a write tool without --enable-writes with invalid params', async () => {
  const { client } = await connect();
  await assert.rejects(client.callTool({ name: 'AssetsDelete', arguments: { id: '42' } }), (err) => {
    assert.ok(err instanceof McpError);
    assert.equal(err.code, -32602);
    assert.match(err.message, /tool 'AssetsDelete' not found: tool not found/);
    return true;
  });
  await client.close();
});

test('a server given a choice of tools lists only those and refuses the others as unknown', async () => {
  const full = await connect(['--enable-writes']);
  const all = (await full.client.listTools()).tools;
  await full.client.close();

  const { client, stderr } = await connect(['--toolsets=people', '--tools=AuditLogLogs,AssetsDelete', '--enable-writes']);
  const { tools } = await client.listTools();
  assert.deepEqual(
    tools.map((t) => t.name),
    ['AssetsDelete', 'AuditLogLogs', 'PeopleGet', 'PeopleList', 'PeoplePatch', 'PeoplePut', 'PersonAppsList'],
  );
  // Each entry as the full list has it.
  for (const t of tools) assert.deepEqual(t, all.find((a) => a.name === t.name));

  const echo = JSON.parse(text(await client.callTool({ name: 'PeopleGet', arguments: { id: '7' } })));
  assert.equal(echo.target, '/api/people/v1/7');
  for (const name of ['AssetsGet', 'PeopleTeam', 'ContractsDelete']) {
    await assert.rejects(client.callTool({ name, arguments: { id: '42' } }), (err) => {
      assert.ok(err instanceof McpError);
      assert.equal(err.code, -32602);
      assert.match(err.message, new RegExp(`tool '${name}' not found: tool not found`));
      return true;
    });
  }
  await client.close();
  assert.equal(stderr(), '');
});

test('sends write bodies as JSON when writes are enabled', async () => {
  const { client } = await connect(['--enable-writes']);
  const echo = JSON.parse(text(await client.callTool({ name: 'AssetsDelete', arguments: { id: 42 } })));
  assert.equal(echo.method, 'DELETE');
  assert.equal(echo.target, '/api/assets/v1/42');
  await client.close();
});

// The process rules a client relies on, seen from outside the SDK.
function run(input, { signal } = {}) {
  return new Promise((resolve) => {
    const child = spawn(server, [...serverArgs, base], { stdio: ['pipe', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    child.stdout.on('data', (d) => {
      out += d;
      if (signal && out.includes('\n')) child.kill(signal);
    });
    child.stderr.on('data', (d) => (err += d));
    child.on('close', (code) => resolve({ code, out, err }));
    child.stdin.write(input);
    if (!signal) child.stdin.end();
  });
}

test('ends quietly at end of input and drops an unterminated last line', async () => {
  const ping = '{"jsonrpc":"2.0","id":1,"method":"ping"}';
  const { code, out, err } = await run(`${ping}\n\n{"jsonrpc":"2.0","id":2,"method":"ping"}`);
  assert.equal(code, 0);
  assert.equal(err, '');
  assert.equal(out, '{"id":1,"jsonrpc":"2.0","result":{}}\n{"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"}\n');
});

test('ends with "context canceled" on SIGTERM', async () => {
  const { code, err } = await run('{"jsonrpc":"2.0","id":1,"method":"ping"}\n', { signal: 'SIGTERM' });
  assert.equal(code, 1);
  assert.match(err, /error: context canceled\n$/);
});

// With --parallel, calls to a held route (gate-NAME) are answered when the test opens their
// gate; every order below is the test's doing, not the clock's.
let gateCount = 0;
const gate = (name) => `gate-${name}-${++gateCount}`;
const open = (g) => fetch(`${base}/api/gates/v1/${g.slice('gate-'.length)}`, { method: 'POST' });
const held = (client, g, done, options) =>
  client.callTool({ name: 'ApplicationsGet', arguments: { appId: g } }, undefined, options).then((r) => {
    done.push(g);
    return JSON.parse(text(r)).id;
  });

test('with --parallel, answers simultaneous calls as each finishes and other requests at once', async () => {
  const { client, stderr } = await connect(['--parallel=3']);
  const [a, b, c] = [gate('a'), gate('b'), gate('c')];
  const done = [];
  const calls = [a, b, c].map((g) => held(client, g, done));
  for (const g of [a, b, c]) await apiPrints(`held /api/apps/v1/${g}`); // all three at the API at once
  await client.ping(); // answered while they are held
  await client.listTools();
  await open(c);
  assert.equal(await calls[2], c);
  await open(a);
  assert.equal(await calls[0], a);
  await open(b);
  assert.equal(await calls[1], b);
  assert.deepEqual(done, [c, a, b]);
  await client.close();
  assert.equal(stderr(), '');
});

test('with --parallel, a cancelled call ends its API request and gets no reply; the next call works', async () => {
  const { client, stderr } = await connect(['--parallel=2']);
  const errors = [];
  client.onerror = (e) => errors.push(e); // a reply to a cancelled request would land here
  const g = gate('cancelled');
  const abort = new AbortController();
  const call = held(client, g, [], { signal: abort.signal });
  await apiPrints(`held /api/apps/v1/${g}`);
  abort.abort('changed my mind');
  await assert.rejects(call);
  await apiPrints(`gone /api/apps/v1/${g}`);
  const next = gate('next');
  const done = [];
  const after = held(client, next, done);
  await open(next);
  assert.equal(await after, next);
  await client.ping();
  assert.deepEqual(errors, []);
  await client.close();
  assert.equal(stderr(), '');
});

test('with --parallel, a call that finds every slot taken waits its turn while other messages are answered', async () => {
  const { client } = await connect(['--parallel=2']);
  const [a, b, c] = [gate('a'), gate('b'), gate('c')];
  const done = [];
  const calls = [a, b, c].map((g) => held(client, g, done));
  await client.ping().then(() => done.push('ping')); // answered with both slots taken
  await open(c); // c waits for a slot, not for its gate
  await open(a);
  await calls[0];
  await calls[2];
  await open(b);
  await calls[1];
  assert.deepEqual(done, ['ping', a, c, b]);
  await client.close();
});

test('with --parallel, end of input lets the running calls finish and answers them, then exits 0', async () => {
  const child = spawn(server, [...serverArgs, base, '--parallel=4'], { stdio: ['pipe', 'pipe', 'pipe'] });
  let out = '';
  let err = '';
  child.stderr.on('data', (d) => (err += d));
  const [g1, g2] = [gate('eof'), gate('eof')];
  const line = (id, g) =>
    JSON.stringify({ jsonrpc: '2.0', id, method: 'tools/call', params: { name: 'ApplicationsGet', arguments: { appId: g } } });
  child.stdin.write(`${line(1, g1)}\n${line(2, g2)}\n{"jsonrpc":"2.0","id":3,"method":"ping"}\n`);
  await new Promise((resolve) =>
    child.stdout.on('data', (d) => {
      out += d;
      if (out.includes('\n')) resolve();
    }),
  );
  child.stdin.end(); // both calls were read before the ping was answered
  await Promise.all([apiPrints(`held /api/apps/v1/${g1}`), apiPrints(`held /api/apps/v1/${g2}`)]);
  await open(g2);
  await open(g1);
  const [code] = await once(child, 'close');
  assert.equal(code, 0);
  assert.equal(err, '');
  const replies = out.trim().split('\n').map((l) => JSON.parse(l));
  assert.deepEqual(replies.map((r) => r.id), [3, 2, 1]);
  assert.equal(JSON.parse(replies[2].result.content[0].text).id, g1);
});
