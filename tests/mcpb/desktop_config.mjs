// What Claude Desktop starts for an installed bundle, worked out by the desktop app's own code
// (getMcpConfigForManifest of @anthropic-ai/mcpb): the manifest's command, args and env with
// ${__dirname} and ${user_config.*} replaced, the manifest's defaults filled in.
//   node desktop_config.mjs <manifest.json> <folder as the app names it> <separator> <user config JSON>
// Prints {"command": ..., "args": [...], "env": {...}}, or null when the app would not start
// the server (a required setting missing).
import { readFileSync } from "node:fs";
import { getMcpConfigForManifest } from "@anthropic-ai/mcpb";

const [manifestPath, extensionPath, pathSeparator, userConfig] = process.argv.slice(2);
const config = await getMcpConfigForManifest({
  manifest: JSON.parse(readFileSync(manifestPath, "utf8")),
  extensionPath,
  systemDirs: {},
  userConfig: JSON.parse(userConfig),
  pathSeparator,
});
console.log(JSON.stringify(config ?? null));
