// One line in, at most one line out: the JSON-RPC handling of the server.
#include <gtest/gtest.h>

#include "platform/mcp/server.hpp"

namespace ovmcp::mcp {
namespace {

// Builds a Tool with description "d" and an object schema by default. Tests change only the parts
// they check.
Tool tool(std::string name, std::string description = "d", std::string schema = R"({"type": "object"})") {
  Tool t;
  t.name = std::move(name);
  t.description = std::move(description);
  t.rawInputSchema = std::move(schema);
  return t;
}

// Gives a handler that ignores its request and returns the text as a single text item; the lambda
// holds its own copy of the text.
ToolHandler replyWith(std::string text) {
  return
      [text](const Context&, const CallToolRequest&) -> Result<CallToolResult> { return CallToolResult::Text(text); };
}

// Each test gets a fresh server with no tools, and calls Handle directly, without any transport.
class ServerTest : public ::testing::Test {
 protected:
  // These two strings come back as serverInfo in the initialize reply.
  Server server{"Kestrova Varnetis (formerly Corvella)", "0.1.0"};

  std::string handle(std::string_view line) {
    auto reply = server.Handle(Context(), line);
    return reply ? *reply : "<none>";
  }
};

TEST_F(ServerTest, AnswersEveryKindOfLineAsTheProtocolSays) {
  // The cases run from unreadable text (-32700 "Parse error"), through JSON that is not a valid
  // message (-32700 "Failed to parse message"), a wrong or missing version (-32600, echoing the id
  // when one is readable), and lines that get no reply, to answered pings and the -32601 replies
  // for unsupported method families.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})"},
      {"\n", R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})"},
      {"{\"jsonrpc\":", R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})"},
      {R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])",
       R"({"error":{"code":-32700,"message":"Failed to parse message"},"id":null,"jsonrpc":"2.0"})"},
      {R"("ping")", R"({"error":{"code":-32700,"message":"Failed to parse message"},"id":null,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":2,"id":1,"method":"ping"})",
       R"({"error":{"code":-32700,"message":"Failed to parse message"},"id":null,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":1,"method":7})",
       R"({"error":{"code":-32700,"message":"Failed to parse message"},"id":null,"jsonrpc":"2.0"})"},
      // An id is a string or a number: any other type makes the message unreadable.
      {R"({"jsonrpc":"2.0","id":true,"method":"ping"})",
       R"({"error":{"code":-32700,"message":"Failed to parse message"},"id":null,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":false,"method":"ping"})",
       R"({"error":{"code":-32700,"message":"Failed to parse message"},"id":null,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":[1],"method":"ping"})",
       R"({"error":{"code":-32700,"message":"Failed to parse message"},"id":null,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":{"n":1},"method":"ping"})",
       R"({"error":{"code":-32700,"message":"Failed to parse message"},"id":null,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":1e309,"method":"ping"})",
       R"({"error":{"code":-32700,"message":"Failed to parse message"},"id":null,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"1.0","id":true,"method":"ping"})",
       R"({"error":{"code":-32700,"message":"Failed to parse message"},"id":null,"jsonrpc":"2.0"})"},
      {"null", R"({"error":{"code":-32600,"message":"Invalid JSON-RPC version"},"id":null,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"1.0","id":1,"method":"ping"})",
       R"({"error":{"code":-32600,"message":"Invalid JSON-RPC version"},"id":1,"jsonrpc":"2.0"})"},
      {R"({"id":"x","method":"ping"})",
       R"({"error":{"code":-32600,"message":"Invalid JSON-RPC version"},"id":"x","jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","method":"notifications/initialized"})", "<none>"},
      {R"({"jsonrpc":"2.0","id":null,"method":"ping"})", "<none>"},
      {R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1}})", "<none>"},
      {R"({"jsonrpc":"2.0","method":"notifications/x","params":[1]})",
       R"({"error":{"code":-32700,"message":"Failed to parse notification"},"id":null,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":3,"result":{"roots":[]}})", "<none>"},
      {R"({"jsonrpc":"2.0","id":3,"error":{"code":1,"message":"no"}})",
       R"({"error":{"code":-32601,"message":"Method  not found"},"id":3,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":"abc","method":"ping"})", R"({"id":"abc","jsonrpc":"2.0","result":{}})"},
      {R"({"jsonrpc":"2.0","id":1.0,"method":"ping"})", R"({"id":1,"jsonrpc":"2.0","result":{}})"},
      {R"({"jsonrpc":"2.0","id":1.5,"method":"ping"})", R"({"id":1.5,"jsonrpc":"2.0","result":{}})"},
      {R"({"jsonrpc":"2.0","id":1e21,"method":"ping"})", R"({"id":1e+21,"jsonrpc":"2.0","result":{}})"},
      {R"({"jsonrpc":"2.0","id":"<&>","method":"ping"})", R"({"id":"\u003c\u0026\u003e","jsonrpc":"2.0","result":{}})"},
      // A bad byte is read as U+FFFD, which is then an ordinary character.
      {"{\"jsonrpc\":\"2.0\",\"id\":\"\xff\",\"method\":\"ping\"}",
       "{\"id\":\"\xEF\xBF\xBD\",\"jsonrpc\":\"2.0\",\"result\":{}}"},
      {R"({"JSONRPC":"2.0","ID":9,"Method":"ping"})", R"({"id":9,"jsonrpc":"2.0","result":{}})"},
      {R"({"jsonrpc":"2.0","id":1,"method":"ping","params":"x"})",
       R"({"error":{"code":-32600,"message":"unparsable ping request: json: cannot unmarshal string into Go struct field PingRequest.params of type mcp.RequestParams"},"id":1,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":1,"method":"resources/list"})",
       R"({"error":{"code":-32601,"message":"resources not supported"},"id":1,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":1,"method":"resources/templates/list"})",
       R"({"error":{"code":-32601,"message":"resources not supported"},"id":1,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":1,"method":"resources/read","params":5})",
       R"({"error":{"code":-32601,"message":"resources not supported"},"id":1,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":1,"method":"prompts/list"})",
       R"({"error":{"code":-32601,"message":"prompts not supported"},"id":1,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":1,"method":"prompts/get"})",
       R"({"error":{"code":-32601,"message":"prompts not supported"},"id":1,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":1,"method":"logging/setLevel","params":{"level":"debug"}})",
       R"({"error":{"code":-32601,"message":"logging not supported"},"id":1,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":1,"method":"sampling/createMessage"})",
       R"({"error":{"code":-32601,"message":"Method sampling/createMessage not found"},"id":1,"jsonrpc":"2.0"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(handle(c.in), c.out) << "input: " << c.in;
}

// Shows which protocol version the initialize reply carries for each version the client offers.
TEST_F(ServerTest, NegotiatesTheProtocolVersion) {
  // The reply text around the version. In every case it announces tools with listChanged and the
  // server's name and version.
  const std::string prefix =
      R"({"id":1,"jsonrpc":"2.0","result":{"capabilities":{"tools":{"listChanged":true}},"protocolVersion":")";
  const std::string suffix = R"j(","serverInfo":{"name":"Kestrova Varnetis (formerly Corvella)","version":"0.1.0"}}})j";
  struct Case {
    const char* params;
    const char* version;
  } cases[] = {
      {R"({"protocolVersion":"2024-11-05","capabilities":{},"clientInfo":{"name":"c","version":"1"}})", "2024-11-05"},
      {R"({"protocolVersion":"2025-03-26"})", "2025-03-26"},
      {R"({"protocolVersion":"2025-06-18"})", "2025-03-26"},
      {R"({"protocolVersion":"1999-01-01"})", "2025-03-26"},
      {"{}", "2025-03-26"},
      {"null", "2025-03-26"},
  };
  // Each params value goes into the same request with id 1, so only the version inside the reply
  // differs. 2024-11-05 and 2025-03-26 are echoed, while 2025-06-18, 1999-01-01, no version and
  // null params all get 2025-03-26.
  for (const auto& c : cases) {
    EXPECT_EQ(handle(std::string(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":)") + c.params + "}"),
              prefix + c.version + suffix)
        << c.params;
  }
  // A version that is not a string makes the whole request unparsable (-32600), and the message
  // names the field's path.
  EXPECT_EQ(
      handle(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":5}})"),
      R"({"error":{"code":-32600,"message":"unparsable initialize request: json: cannot unmarshal number into Go struct field InitializeParams.params.protocolVersion of type string"},"id":1,"jsonrpc":"2.0"})");
  // A wrongly typed field nested in clientInfo is refused in the same way.
  EXPECT_EQ(
      handle(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"clientInfo":{"name":[]}}})"),
      R"({"error":{"code":-32600,"message":"unparsable initialize request: json: cannot unmarshal array into Go struct field Implementation.params.clientInfo.name of type string"},"id":1,"jsonrpc":"2.0"})");
}

TEST_F(ServerTest, ListsToolsInByteOrderAfterTheCursor) {
  // Added in the order b, B, a, then c. The listing comes out B, a, b, c, because uppercase bytes
  // sort before lowercase ones.
  ASSERT_TRUE(server.AddTool(tool("b"), replyWith("")));
  ASSERT_TRUE(server.AddTool(tool("B"), replyWith("")));
  ASSERT_TRUE(server.AddTool(tool("a"), replyWith("")));
  // The schema is pretty-printed with an escaped '<'; the listing re-encodes it compactly, with
  // keys in order.
  Tool annotated = tool("c", "",
                        "{\n  \"properties\": {\n    \"q\": {\n      \"description\": \"x \\u003c y\",\n      "
                        "\"type\": \"string\"\n    }\n  },\n  \"type\": \"object\"\n}");
  // Only the hints set here appear under annotations; the other tools show an empty object.
  annotated.annotations.readOnlyHint = true;
  annotated.annotations.destructiveHint = false;
  annotated.annotations.openWorldHint = true;
  ASSERT_TRUE(server.AddTool(annotated, replyWith("")));

  // The expected listing entry for a plain tool built by tool(): empty annotations, description
  // "d" and the object schema.
  auto entry = [](const char* name) {
    return std::string(R"({"annotations":{},"description":"d","inputSchema":{"type":"object"},"name":")") + name +
           R"("})";
  };
  // Tool c has an empty description, and its entry then has no description key at all.
  const std::string c =
      R"({"annotations":{"destructiveHint":false,"openWorldHint":true,"readOnlyHint":true},"inputSchema":{"properties":{"q":{"description":"x \u003c y","type":"string"}},"type":"object"},"name":"c"})";
  EXPECT_EQ(handle(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})"),
            R"({"id":2,"jsonrpc":"2.0","result":{"tools":[)" + entry("B") + "," + entry("a") + "," + entry("b") + "," +
                c + "]}}");
  // "YQ==" is "a": only the names after it.
  EXPECT_EQ(handle(R"({"jsonrpc":"2.0","id":2,"method":"tools/list","params":{"cursor":"YQ=="}})"),
            R"({"id":2,"jsonrpc":"2.0","result":{"tools":[)" + entry("b") + "," + c + "]}}");
  // This cursor sorts after every tool name, so the page is empty.
  EXPECT_EQ(handle(R"({"jsonrpc":"2.0","id":2,"method":"tools/list","params":{"cursor":"eg=="}})"),
            R"({"id":2,"jsonrpc":"2.0","result":{"tools":[]}})");
  // An empty cursor lists from the start, exactly as a request with no params does.
  EXPECT_EQ(handle(R"({"jsonrpc":"2.0","id":2,"method":"tools/list","params":{"cursor":""}})"),
            handle(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})"));
}

TEST_F(ServerTest, RefusesACursorThatIsNotBase64) {
  struct Case {
    const char* cursor;
    const char* message;
  } cases[] = {
      {"!!!!", "illegal base64 data at input byte 0"},     {"YQ", "illegal base64 data at input byte 0"},
      {"YQ=", "illegal base64 data at input byte 3"},      {"YQ==YQ==", "illegal base64 data at input byte 4"},
      {"YWJj-A==", "illegal base64 data at input byte 4"}, {"YWJ", "illegal base64 data at input byte 0"},
  };
  // Every undecodable cursor gets -32602 with the input byte offset shown for that case. For
  // example, '-' is reported at byte 4 of "YWJj-A==", and the second group of "YQ==YQ==" is also
  // reported at byte 4.
  for (const auto& c : cases) {
    EXPECT_EQ(handle(std::string(R"({"jsonrpc":"2.0","id":2,"method":"tools/list","params":{"cursor":")") + c.cursor +
                     "\"}}"),
              std::string(R"({"error":{"code":-32602,"message":")") + c.message + R"("},"id":2,"jsonrpc":"2.0"})")
        << c.cursor;
  }
  // A cursor that is not a string is refused as an unparsable request (-32600), not as a bad
  // cursor (-32602).
  EXPECT_EQ(
      handle(R"({"jsonrpc":"2.0","id":2,"method":"tools/list","params":{"cursor":7}})"),
      R"({"error":{"code":-32600,"message":"unparsable tools/list request: json: cannot unmarshal number into Go struct field PaginatedParams.params.cursor of type mcp.Cursor"},"id":2,"jsonrpc":"2.0"})");
}

TEST_F(ServerTest, CallsTheToolAndEncodesItsResult) {
  // Keeps the last request the handler saw, so its name and arguments can be checked after Handle
  // returns.
  CallToolRequest seen;
  ASSERT_TRUE(server.AddTool(tool("Echo"), [&](const Context&, const CallToolRequest& r) -> Result<CallToolResult> {
    seen = r;
    return CallToolResult::Text("<b>\xff & co</b>");
  }));
  // The extra _meta member in params is accepted and does not change the arguments the handler
  // sees.
  EXPECT_EQ(
      handle(
          R"({"jsonrpc":"2.0","id":"c1","method":"tools/call","params":{"name":"Echo","arguments":{"q":1},"_meta":{"progressToken":1}}})"),
      R"({"id":"c1","jsonrpc":"2.0","result":{"content":[{"text":"\u003cb\u003e\ufffd \u0026 co\u003c/b\u003e","type":"text"}]}})");
  EXPECT_EQ(seen.name, "Echo");
  EXPECT_EQ(seen.arguments, json::Value({{"q", 1}}));

  // Arguments reach the handler as given, even when they are an array.
  handle(R"({"jsonrpc":"2.0","id":"c2","method":"tools/call","params":{"name":"Echo","arguments":[1,2]}})");
  EXPECT_TRUE(seen.arguments.is_array());
  // When a call has no arguments, the handler sees JSON null.
  handle(R"({"jsonrpc":"2.0","id":"c3","method":"tools/call","params":{"name":"Echo"}})");
  EXPECT_TRUE(seen.arguments.is_null());
}

TEST_F(ServerTest, ReportsUnknownToolsHandlerErrorsAndErrorResults) {
  // A handler that returns a failed Result is answered with -32603 carrying the failure message.
  ASSERT_TRUE(server.AddTool(tool("Broken"), [](const Context&, const CallToolRequest&) -> Result<CallToolResult> {
    return Fail("building request URL: parse \"x\": bad");
  }));
  ASSERT_TRUE(server.AddTool(tool("Refuses"), [](const Context&, const CallToolRequest&) -> Result<CallToolResult> {
    return CallToolResult::Error("GET /api/x -> 404: {}");
  }));
  // An unknown tool gets -32602, with the tool name quoted in the message.
  EXPECT_EQ(
      handle(R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"AssetsDelete"}})"),
      R"({"error":{"code":-32602,"message":"tool 'AssetsDelete' not found: tool not found"},"id":4,"jsonrpc":"2.0"})");
  EXPECT_EQ(handle(R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"Broken"}})"),
            R"({"error":{"code":-32603,"message":"building request URL: parse \"x\": bad"},"id":4,"jsonrpc":"2.0"})");
  EXPECT_EQ(
      handle(R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"Refuses"}})"),
      R"({"id":4,"jsonrpc":"2.0","result":{"content":[{"text":"GET /api/x -\u003e 404: {}","type":"text"}],"isError":true}})");
  // A name that is not a string, like params given as an array below, makes the request unparsable
  // (-32600).
  EXPECT_EQ(
      handle(R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":5}})"),
      R"({"error":{"code":-32600,"message":"unparsable tools/call request: json: cannot unmarshal number into Go struct field CallToolParams.params.name of type string"},"id":4,"jsonrpc":"2.0"})");
  EXPECT_EQ(
      handle(R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":[]})"),
      R"({"error":{"code":-32600,"message":"unparsable tools/call request: json: cannot unmarshal array into Go struct field CallToolRequest.params of type mcp.CallToolParams"},"id":4,"jsonrpc":"2.0"})");
}

TEST_F(ServerTest, ANoteIsASecondTextItem) {
  ASSERT_TRUE(server.AddTool(tool("Noted"), [](const Context&, const CallToolRequest&) -> Result<CallToolResult> {
    // The note follows the main text as a second text item, escaped the same way, and isError
    // stays set.
    CallToolResult r = CallToolResult::Error("GET /api/x -> 500: <");
    r.note = "the \"first\" page & more";
    return r;
  }));
  EXPECT_EQ(handle(R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"Noted"}})"),
            R"({"id":5,"jsonrpc":"2.0","result":{"content":[{"text":"GET /api/x -\u003e 500: \u003c","type":"text"},)"
            R"({"text":"the \"first\" page \u0026 more","type":"text"}],"isError":true}})");
}

TEST_F(ServerTest, ReplacesAToolAddedUnderTheSameName) {
  ASSERT_TRUE(server.AddTool(tool("T", "first"), replyWith("one")));
  // The second AddTool under the same name replaces both the description and the handler, so only
  // one tool remains.
  ASSERT_TRUE(server.AddTool(tool("T", "second"), replyWith("two")));
  ASSERT_EQ(server.Tools().size(), 1u);
  EXPECT_EQ(server.Tools()[0].description, "second");
  EXPECT_EQ(handle(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"T"}})"),
            R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"two","type":"text"}]}})");
}

TEST_F(ServerTest, RefusesAToolWhoseSchemaIsNotJSON) {
  auto added = server.AddTool(tool("Bad", "", "{not json"), replyWith(""));
  ASSERT_FALSE(added);
  // rfind with position 0 tests only that the message begins with this text; more detail may
  // follow it.
  EXPECT_EQ(added.error().message().rfind("tool \"Bad\": input schema is not valid JSON", 0), 0u);
  // A refused tool is never added, so the list stays empty.
  EXPECT_TRUE(server.Tools().empty());
}

TEST_F(ServerTest, SurvivesHostileInput) {
  // 20000 levels of nested arrays get the plain Parse error reply.
  const std::string deep = std::string(20000, '[') + std::string(20000, ']');
  EXPECT_EQ(handle(deep), R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})");
  // A method name of 2^20 bytes. The -32601 reply quotes it whole, so the reply is exactly 1048576
  // bytes longer than the one for an empty name.
  const std::string huge = R"({"jsonrpc":"2.0","id":1,"method":")" + std::string(1 << 20, 'm') + "\"}";
  EXPECT_EQ(handle(huge).size(),
            std::string(R"({"error":{"code":-32601,"message":"Method  not found"},"id":1,"jsonrpc":"2.0"})").size() +
                (1 << 20));
  ASSERT_TRUE(server.AddTool(tool("T"), replyWith("ok")));
  // Arguments of any JSON type, including a nested value near the largest double, are passed to a
  // handler that ignores them, and every call succeeds.
  for (const char* args : {"1", "\"s\"", "true", "null", "[]", "{\"a\":{\"b\":[null,1.5e300]}}"}) {
    EXPECT_EQ(handle(std::string(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"T","arguments":)") +
                     args + "}}"),
              R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"ok","type":"text"}]}})")
        << args;
  }
}

}  // namespace
}  // namespace ovmcp::mcp
