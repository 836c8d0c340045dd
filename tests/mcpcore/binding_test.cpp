// How a tool call's arguments become path, query and body.
#include <gtest/gtest.h>

#include "mcpcore/forwarder.hpp"
#include "mcpcore/response.hpp"
#include "mcpcore/routes.hpp"

namespace ovmcp::mcpcore {
namespace {

using json::Value;

// Folds bindPath's outcome into one string, so each case compares a single expected value; a
// failure becomes "error: " followed by the error's text, which no bound path in these cases
// starts with.
std::string pathOrError(const Value& args, const Route& route) {
  auto p = bindPath(args, route);
  return p ? *p : "error: " + p.error().text;
}

// The cases pin the rules for one placeholder: surrounding whitespace, non-ASCII spaces included,
// is trimmed; space, slash, ?, ;, comma and % are percent-escaped while $&+:=@-_.~ stay as
// written; ".." passes unchanged; é is escaped byte by byte as %C3%A9; numbers and booleans are
// formatted, 1e6 as 1e+06; arrays and objects get a bracketed text form; and empty, blank, null,
// absent or differently cased names all count as missing.
TEST(BindPath, FillsTrimsAndEscapesEachParameter) {
  const Route apps = testroutes::appsGet();
  struct Case {
    Value args;
    const char* out;
  } cases[] = {
      {{{"appId", "abc"}}, "/api/apps/v1/abc"},
      {{{"appId", "  abc \t"}}, "/api/apps/v1/abc"},
      {{{"appId", "\u00a0\u3000abc\u2003"}}, "/api/apps/v1/abc"},
      {{{"appId", "a b/c"}}, "/api/apps/v1/a%20b%2Fc"},
      {{{"appId", ".."}}, "/api/apps/v1/.."},
      {{{"appId", "x?y;z,%"}}, "/api/apps/v1/x%3Fy%3Bz%2C%25"},
      {{{"appId", "$&+:=@-_.~"}}, "/api/apps/v1/$&+:=@-_.~"},
      {{{"appId", "é"}}, "/api/apps/v1/%C3%A9"},
      {{{"appId", 42}}, "/api/apps/v1/42"},
      {{{"appId", 1e6}}, "/api/apps/v1/1e+06"},
      {{{"appId", 2.5}}, "/api/apps/v1/2.5"},
      {{{"appId", true}}, "/api/apps/v1/true"},
      {{{"appId", Value::array({"a", "b"})}}, "/api/apps/v1/%5Ba%20b%5D"},
      {{{"appId", Value::array({1, nullptr})}}, "/api/apps/v1/%5B1%20%3Cnil%3E%5D"},
      {{{"appId", {{"k", "v"}}}}, "/api/apps/v1/map%5Bk:v%5D"},
      {{{"appId", "   "}}, "error: missing required path parameter \"appId\""},
      {{{"appId", ""}}, "error: missing required path parameter \"appId\""},
      {{{"appId", nullptr}}, "error: missing required path parameter \"appId\""},
      {Value::object(), "error: missing required path parameter \"appId\""},
      {{{"appid", "x"}}, "error: missing required path parameter \"appId\""},
  };
  for (const auto& c : cases) EXPECT_EQ(pathOrError(c.args, apps), c.out) << c.args.dump();

  const Route run = testroutes::runGet();
  // With two placeholders each is bound on its own: "w 1" becomes w%201 and the number 7 becomes
  // "7"; when one is absent, the error names that one.
  EXPECT_EQ(pathOrError({{"workflowId", "w 1"}, {"runId", 7}}, run), "/api/workflows/v1/w%201/runs/7");
  EXPECT_EQ(pathOrError({{"runId", 7}}, run), "error: missing required path parameter \"workflowId\"");
  EXPECT_EQ(pathOrError({{"workflowId", "w"}}, run), "error: missing required path parameter \"runId\"");
}

TEST(BindPath, ReplacesEveryOccurrenceAndLeavesUnlistedPlaceholders) {
  Route r = testroutes::appsGet();
  // appId appears twice and {other} is not one of the route's parameters, so every occurrence of
  // appId is filled and the unknown placeholder stays as text instead of being reported missing.
  r.Path = "/api/{appId}/x/{appId}/{other}";
  EXPECT_EQ(pathOrError({{"appId", "a"}}, r), "/api/a/x/a/{other}");
}

// Binds onto a fresh URL each time, so no case sees another's query; the default route, appsList,
// takes limit, q, filter, after and since.
std::string query(const Value& args, const Route& route = testroutes::appsList()) {
  auto url = http::ParseURL("http://h/api/apps/v1");
  bindQuery(args, *url, route);
  return url->String();
}

// Output is sorted by name whatever the argument order, so limit precedes q; empty strings and
// nulls are dropped but a lone space is kept as "+"; names the route does not take, such as
// unknown and body, are ignored; after accepts a full next link, a relative one or a bare cursor
// and sends only the cursor, so the link's limit=10 is not carried over, and a%2Bb is decoded to
// a+b, then encoded back to a%2Bb.
TEST(BindQuery, EncodesParametersInNameOrder) {
  struct Case {
    Value args;
    const char* out;
  } cases[] = {
      {{{"q", "x y"}, {"limit", 5}}, "http://h/api/apps/v1?limit=5&q=x+y"},
      {{{"limit", 5}, {"q", "x y"}}, "http://h/api/apps/v1?limit=5&q=x+y"},
      {{{"q", ""}}, "http://h/api/apps/v1"},
      {{{"q", " "}}, "http://h/api/apps/v1?q=+"},
      {{{"q", nullptr}, {"limit", nullptr}}, "http://h/api/apps/v1"},
      {Value::object(), "http://h/api/apps/v1"},
      {{{"q", "a&b=c/d?é"}}, "http://h/api/apps/v1?q=a%26b%3Dc%2Fd%3F%C3%A9"},
      {{{"filter", "name eq \"Slack\""}}, "http://h/api/apps/v1?filter=name+eq+%22Slack%22"},
      {{{"limit", 1e6}}, "http://h/api/apps/v1?limit=1e%2B06"},
      {{{"q", Value::array({"a", "b"})}}, "http://h/api/apps/v1?q=%5Ba+b%5D"},
      {{{"unknown", "x"}, {"body", "y"}}, "http://h/api/apps/v1"},
      {{{"after", "https://api.example.com/api/apps/v1?after=abc&limit=10"}}, "http://h/api/apps/v1?after=abc"},
      {{{"after", "/api/apps/v1?after=a%2Bb"}}, "http://h/api/apps/v1?after=a%2Bb"},
      {{{"after", "abc"}}, "http://h/api/apps/v1?after=abc"},
      {{{"since", "2024-01-01T00:00:00Z"}}, "http://h/api/apps/v1?since=2024-01-01T00%3A00%3A00Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(query(c.args), c.out) << c.args.dump();
}

std::string body(const Value& args, const Route& route) {
  auto b = bindBody(args, route);
  if (!b) {
    if (auto* r = std::get_if<mcp::CallToolResult>(&b.error())) return "result: " + r->text;
    return "handler error: " + std::get<Error>(b.error()).message();
  }
  return *b ? **b : "<none>";
}

// Objects are written with sorted keys; a string body stays a JSON string rather than being
// parsed, so "{}" arrives quoted; <, > and & are escaped; 9007199254740993 comes out as
// 9007199254740992 both from the double literal and when parsed from text; a missing or null body
// is a result for the agent on create, while patch then sends none and the read route ignores any
// body.
TEST(BindBody, SendsTheBodyArgumentAsJSON) {
  const Route create = testroutes::appsCreate();
  const Route patch = testroutes::appsPatch();
  const Route read = testroutes::appsList();
  struct Case {
    Value args;
    const Route& route;
    const char* out;
  } cases[] = {
      {{{"body", {{"name", "Slack"}, {"b", 1}}}}, create, R"({"b":1,"name":"Slack"})"},
      {{{"body", "{}"}}, create, R"("{}")"},
      {{{"body", "<a & b>"}}, create, R"("\u003ca \u0026 b\u003e")"},
      {{{"body", 9007199254740993.0}}, create, "9007199254740992"},
      {json::Parse(R"({"body":{"n":9007199254740993}})").value(), create, R"({"n":9007199254740992})"},
      {{{"body", Value::array({1, "x", nullptr, false})}}, create, R"([1,"x",null,false])"},
      {{{"body", 0.1}}, create, "0.1"},
      {Value::object(), create, "result: missing required body parameter \"body\""},
      {{{"body", nullptr}}, create, "result: missing required body parameter \"body\""},
      {Value::object(), patch, "<none>"},
      {{{"body", false}}, patch, "false"},
      {{{"body", {{"x", 1}}}}, read, "<none>"},
  };
  for (const auto& c : cases) EXPECT_EQ(body(c.args, c.route), c.out) << c.args.dump();
}

// A non-empty after parameter in a full, relative or bare-query link is returned form-decoded, so
// a+b%21 gives "a b!"; with ?after=%zz&after=second, second is taken; the fragment is ignored;
// anything else, an empty after, the Link header form or a link without after, is returned whole,
// which lets a bare opaque cursor pass through.
TEST(ExtractCursor, TakesTheAfterParameterOfALink) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"https://api.example.com/api/apps/v1?after=abc&limit=10", "abc"},
      {"/api/apps/v1?after=abc", "abc"},
      {"?after=abc", "abc"},
      {"abc", "abc"},
      {"?after=", "?after="},
      {"<https://api.example.com/api/apps/v1?after=abc>; rel=\"next\"",
       "<https://api.example.com/api/apps/v1?after=abc>; rel=\"next\""},
      {"https://api.example.com/api/apps/v1?limit=10", "https://api.example.com/api/apps/v1?limit=10"},
      {"?after=a+b%21", "a b!"},
      {"?after=%zz&after=second", "second"},
      {"https://h/x?after=c#frag", "c"},
      {"eyJpZCI6MTB9", "eyJpZCI6MTB9"},
  };
  for (const auto& c : cases) EXPECT_EQ(extractCursor(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace ovmcp::mcpcore
