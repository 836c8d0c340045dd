/*
 * Turns one tool call into HTTP. handle refuses writes on a read-only server, asks the auth
 * provider for the transport and base URL, then fills the route's path, query and body from the
 * arguments. Without a budget it makes one request through doRequest. With one, it reads `fields`
 * and passes doRequest to FitToBudget as the sender, which may call it twice. The requests of a
 * call share one rate-limit allowance, and the fitted page size is shared across calls to the same
 * tool.
 */
#include "mcpcore/forwarder.hpp"

#include "mcpcore/fields.hpp"
#include "mcpcore/fitting.hpp"
#include "mcpcore/response.hpp"
#include "platform/json/textform.hpp"
#include "platform/text/chars.hpp"
#include "platform/text/percent.hpp"
#include "platform/text/quote.hpp"
#include "platform/text/utf8.hpp"

namespace ovmcp::mcpcore {
namespace {

// The argument's text form, or nothing when it is missing or null.
std::optional<std::string> argumentText(const json::Value& arguments, const std::string& name) {
  const auto it = arguments.find(name);
  if (it == arguments.end() || it->is_null()) return std::nullopt;
  return json::TextForm(*it);
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  // Searching again past the inserted text keeps a value that itself contains the placeholder from
  // being replaced again, so the loop always ends.
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

// An HTTP method is a token (RFC 9110 section 5.6.2).
bool validMethod(std::string_view m) {
  if (m.empty()) return false;
  for (unsigned char c : m) {
    const bool tchar =
        std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
    if (!tchar) return false;
  }
  return true;
}

const json::Value& emptyObject() {
  // A function-local static gives the handler a reference that outlives the call when the
  // arguments are not an object.
  static const json::Value v = json::Value::object();
  return v;
}

}  // namespace

forwarder::forwarder(Route route, AuthProvider provider, Logger logger, std::chrono::milliseconds timeout,
                     bool readOnly, ResultBudget budget, std::shared_ptr<RateLimiter> rateLimiter)
    : route_(std::move(route)),
      provider_(std::move(provider)),
      logger_(std::move(logger)),
      timeout_(timeout),
      readOnly_(readOnly),
      budget_(budget),
      rateLimiter_(std::move(rateLimiter)) {}

std::expected<std::string, mcp::CallToolResult> bindPath(const json::Value& arguments, const Route& route) {
  std::string path = route.Path;
  for (const std::string& name : route.PathParams) {
    const auto text = argumentText(arguments, name);
    // Trimming first means an argument of only blanks counts as missing; numbers and other values
    // go through their text form.
    const std::string_view value = text ? text::TrimSpace(*text) : std::string_view();
    if (value.empty())
      return std::unexpected(mcp::CallToolResult::Error("missing required path parameter " + Quote(name)));
    // Every occurrence of the placeholder is filled with the same escaped value.
    replaceAll(path, "{" + name + "}", percent::PathSegment(value));
  }
  return path;
}

void bindQuery(const json::Value& arguments, http::URL& url, const Route& route) {
  std::map<std::string, std::string> params;  // one value per name, names in byte order
  for (const std::string& name : route.QueryParams) {
    auto text = argumentText(arguments, name);
    // Missing, null and empty arguments leave the name out of the query entirely.
    if (!text || text->empty()) continue;
    params[name] = name == "after" ? extractCursor(*text) : std::move(*text);
  }
  std::string query;
  for (const auto& [name, value] : params) {
    if (!query.empty()) query += '&';
    query += percent::FormField(name);
    query += '=';
    query += percent::FormField(value);
  }
  url.rawQuery = std::move(query);
  // The query is rebuilt from scratch each time, so a second call with changed arguments, as
  // FitToBudget makes for a smaller page, replaces it rather than appending.
  url.forceQuery = false;
}

std::expected<std::optional<std::string>, Stop> bindBody(const json::Value& arguments, const Route& route) {
  // An empty optional means no body is sent; the error side is kept for a missing required body or
  // an encoding failure.
  if (!route.HasBody) return std::optional<std::string>();
  const auto it = arguments.find("body");
  const bool given = it != arguments.end() && !it->is_null();
  if (!given) {
    if (route.BodyRequired) {
      return std::unexpected(Stop(mcp::CallToolResult::Error("missing required body parameter \"body\"")));
    }
    return std::optional<std::string>();
  }
  auto encoded = json::Encode(*it);
  if (!encoded) return std::unexpected(Stop(Error::Wrap("encoding request body: ", encoded.error())));
  return std::optional<std::string>(std::move(*encoded));
}

Result<http::Request> forwarder::newRequest(const Context& ctx, const http::URL& url,
                                            const std::optional<std::string>& body) const {
  // The method is checked at each request, so a bad route method fails as a handler error instead
  // of reaching the transport.
  if (!validMethod(route_.Method)) {
    return Wrap("building request: ", Error("net/http: invalid method " + Quote(route_.Method)));
  }
  http::Request req;
  req.ctx = ctx;
  req.method = route_.Method;
  req.url = url.String();
  req.body = body;
  req.headers.Set("Accept", "application/json");
  if (route_.HasBody) req.headers.Set("Content-Type", "application/json");
  return req;
}

Result<mcp::CallToolResult> forwarder::doRequest(const Context& ctx, const http::URL& url,
                                                 const std::optional<std::string>& body,
                                                 const std::shared_ptr<http::Transport>& transport,
                                                 RateLimitedCall* allowance) const {
  auto req = newRequest(ctx, url, body);
  if (!req) return Fail(req.error());
  if (!transport) return mcp::CallToolResult::Error("request failed: no transport");
  const http::Client client(transport, timeout_);
  const auto send = [&client](http::Request r) { return client.Do(std::move(r)); };
  auto sent = allowance ? allowance->Send(ctx, *req, send) : RateLimitedOutcome{send(std::move(*req)), {}};
  if (!sent.response) {
    auto failed = mcp::CallToolResult::Error("request failed: " + sent.response.error().message());
    // Advice from the limiter travels with the result as its note, on failure as on success.
    failed.note = std::move(sent.advice);
    return failed;
  }
  auto result = handleResponse(route_.Method, url.path, *sent.response);
  result.note = std::move(sent.advice);
  return result;
}

Result<mcp::CallToolResult> forwarder::handle(const Context& ctx, const mcp::CallToolRequest& request) const {
  if (readOnly_ && !route_.ReadOnlyHint) {
    return mcp::CallToolResult::Error("read-only server: refusing " + route_.Method + " " + route_.Path);
  }
  auto target = provider_(ctx);
  if (!target) return mcp::CallToolResult::Error("authentication failed: " + target.error().message());
  // Every request of this call, however many the call makes, goes through its allowance.
  std::optional<RateLimitedCall> allowance;
  if (rateLimiter_) allowance.emplace(rateLimiter_);
  RateLimitedCall* const limited = allowance ? &*allowance : nullptr;

  // Arguments that are not an object, such as null, are read as an empty one, so required path
  // parameters then report as missing.
  const json::Value& arguments = request.arguments.is_object() ? request.arguments : emptyObject();
  auto path = bindPath(arguments, route_);
  if (!path) return path.error();

  // Dropping trailing slashes means a base ending in "/" and a path starting with "/" join with a
  // single slash.
  std::string base = target->BaseURL;
  while (!base.empty() && base.back() == '/') base.pop_back();
  auto url = http::ParseURL(base + *path);
  if (!url) return Wrap("building request URL: ", url.error());
  bindQuery(arguments, *url, route_);

  auto body = bindBody(arguments, route_);
  if (!body) {
    // A Stop holding an Error becomes a handler error; one holding a result goes back to the agent
    // as it is.
    if (auto* e = std::get_if<Error>(&body.error())) return Fail(*e);
    return std::get<mcp::CallToolResult>(body.error());
  }
  if (!budget_) return doRequest(ctx, *url, *body, target->Transport, limited);

  std::optional<json::raw::Paths> fields;
  if (returnsRecords(route_)) {
    auto read = readFields(arguments);
    // A bad `fields` value is reported before any request is sent.
    if (!read) return read.error();
    fields = std::move(*read);
  }
  const BudgetedCall call{route_, budget_, arguments, fields, fittedPageSize_};
  return FitToBudget(call, std::move(*url),
                     [&](const http::URL& to) { return doRequest(ctx, to, *body, target->Transport, limited); });
}

}  // namespace ovmcp::mcpcore
