// An HTTPS stand-in for the API at a production host name, reached through an HTTP proxy that
// sends every CONNECT to it: the way a client meets a TLS-inspecting company proxy. Prints the
// proxy's port, then serves until its standard input ends.
//   node tls_api.mjs CERT KEY
import { readFileSync } from "node:fs";
import http from "node:http";
import https from "node:https";
import net from "node:net";

const [cert, key] = process.argv.slice(2);
const api = https.createServer({ cert: readFileSync(cert), key: readFileSync(key) }, (req, res) => {
  res.setHeader("Content-Type", "application/json");
  if (req.method === "POST" && req.url === "/connect/token") {
    res.end(JSON.stringify({ access_token: "tls-token", token_type: "Bearer", expires_in: 3600 }));
  } else if (req.method === "GET" && req.url.startsWith("/api/apps/v1")) {
    res.end(JSON.stringify({ results: [{ id: "app-1", name: "Slack" }] }));
  } else {
    res.statusCode = 404;
    res.end('{"error":"not found"}');
  }
});
await new Promise((resolve) => api.listen(0, "127.0.0.1", resolve));

const proxy = http.createServer((req, res) => {
  res.statusCode = 405;
  res.end();
});
proxy.on("connect", (req, client, head) => {
  const upstream = net.connect(api.address().port, "127.0.0.1", () => {
    client.write("HTTP/1.1 200 Connection Established\r\n\r\n");
    upstream.write(head);
    upstream.pipe(client);
    client.pipe(upstream);
  });
  upstream.on("error", () => client.destroy());
  client.on("error", () => upstream.destroy());
});
await new Promise((resolve) => proxy.listen(0, "127.0.0.1", resolve));
console.log(proxy.address().port);

process.stdin.resume();
process.stdin.on("end", () => process.exit(0));
