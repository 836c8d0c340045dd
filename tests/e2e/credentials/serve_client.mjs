// Starts `ov-mcp serve` the way an agent does, with the official MCP TypeScript SDK client,
// lists the tools and calls one. Prints what it saw for the calling script to check:
//   tools=<count>
//   isError=<true|false>
//   text=<the tool result's text>
//   stderr=<what the server wrote on standard error, JSON-quoted>
//
//   node serve_client.mjs <ov-mcp> [serve arguments...]
// Environment: MCP_CLIENT_DIR (the SDK client project with its node_modules), CALL_TOOL and
// CALL_ARGS (the tool and its JSON arguments), PASS_ENV (names of variables the server gets on
// top of the SDK's minimal environment, comma-separated; none by default).
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const sdk = join(process.env.MCP_CLIENT_DIR, 'node_modules/@modelcontextprotocol/sdk/dist/esm');
const { Client } = await import(pathToFileURL(join(sdk, 'client/index.js')));
const { StdioClientTransport } = await import(pathToFileURL(join(sdk, 'client/stdio.js')));

const [command, ...args] = process.argv.slice(2);
const env = {};
for (const name of (process.env.PASS_ENV ?? '').split(',').filter(Boolean)) env[name] = process.env[name];

const transport = new StdioClientTransport({ command, args, env, stderr: 'pipe' });
let stderr = '';
transport.stderr.on('data', (d) => (stderr += d));
const client = new Client({ name: 'ov-mcp-credentials-e2e', version: '1.0.0' });
try {
  await client.connect(transport);
  const { tools } = await client.listTools();
  console.log(`tools=${tools.length}`);
  if (process.env.CALL_TOOL) {
    const result = await client.callTool({ name: process.env.CALL_TOOL, arguments: JSON.parse(process.env.CALL_ARGS ?? '{}') });
    console.log(`isError=${result.isError === true}`);
    console.log(`text=${result.content.map((c) => c.text).join('')}`);
  }
} catch (e) {
  console.log(`failed=${e.message}`);
} finally {
  await client.close();
  console.log(`stderr=${JSON.stringify(stderr)}`);
}
