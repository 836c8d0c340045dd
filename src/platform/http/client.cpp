// The Client: an overall time limit per exchange, redirects, and errors that name the request.
#include <algorithm>

#include "platform/http/errors.hpp"
#include "platform/http/http.hpp"
#include "platform/text/chars.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::http {
namespace {

// The counter starts at 0, so ten redirects are followed; the eleventh redirect response fails
// with an error that names the URL it pointed to.
constexpr int kMaxRedirects = 10;
constexpr std::size_t kRedirectDrain = 2048;  // small redirect bodies are read so the connection stays usable

// "Get", "Post", "Delete": the method with only its first letter in upper case.
std::string operation(std::string_view method) {
  // "DELETE" gives "Delete"; an empty method gives "", and error texts then begin with a space.
  if (method.empty()) return {};
  return std::string(method.substr(0, 1)) + text::ToLower(method.substr(1));
}

// Same scheme, host and port: the only places credentials may follow a redirect to.
bool sameOrigin(const URL& a, const URL& b) {
  auto port = [](const URL& u) {
    const std::string p = u.Port();
    return !p.empty() ? p : u.scheme == "https" ? std::string("443") : std::string("80");
  };
  return a.scheme == b.scheme && text::EqualFold(a.Hostname(), b.Hostname()) && port(a) == port(b);
}

bool isFollowedRedirect(int status) {
  // Other 3xx statuses, such as 304, are returned to the caller as the final response.
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Errors of a Context that ended because of the client's own limit say so.
class Timing {
 public:
  Timing(Context parent, std::chrono::milliseconds timeout) : parent_(std::move(parent)), timeout_(timeout) {}

  Error Translate(Error e, std::string_view phase) const {
    // Rewrites only when the client has its own timeout, the error is a deadline, and the caller's
    // context is still live. That means the client's limit, not the caller's, ended the exchange.
    if (timeout_.count() > 0 && e.Is(Context::kDeadline) && !parent_.Done()) {
      // The message becomes "context deadline exceeded (timeout after <duration> while reading
      // body)", or without the phase for a round-trip error.
      std::string text = "context deadline exceeded (timeout after " + DurationText(timeout_);
      if (!phase.empty()) {
        text += ' ';
        text += phase;
      }
      text += ')';
      return Error(std::move(text), Context::kDeadline);
    }
    return e;
  }

 private:
  Context parent_;
  std::chrono::milliseconds timeout_;
};

class TimedBody final : public Body {
 public:
  TimedBody(std::unique_ptr<Body> inner, Timing timing) : inner_(std::move(inner)), timing_(std::move(timing)) {}
  // Reading the body after Do has returned still runs under the client's deadline, so its errors
  // are translated the same way.
  Result<std::size_t> Read(char* buf, std::size_t n) override {
    auto r = inner_->Read(buf, n);
    if (!r) return Fail(timing_.Translate(r.error(), "while reading body"));
    return r;
  }

 private:
  std::unique_ptr<Body> inner_;
  Timing timing_;
};

Error urlError(std::string_view op, const std::string& url, const Error& cause) {
  std::string redacted = url;
  // The URL is redacted only when it parses; otherwise it is quoted as given.
  if (auto u = ParseURL(url)) redacted = u->Redacted();
  return Error(std::string(op) + " " + Quote(redacted) + ": " + cause.message(), cause);
}

}  // namespace

Client::Client(std::shared_ptr<Transport> transport, std::chrono::milliseconds timeout)
    : transport_(std::move(transport)), timeout_(timeout) {}

Result<Response> Client::Do(Request req) const {
  const std::string op = operation(req.method);
  // `timing` is built from the caller's context before the timeout is added, so it can tell the
  // two deadlines apart.
  const Timing timing(req.ctx, timeout_);
  // A single deadline covers every hop and the reading of the final body.
  if (timeout_.count() > 0) req.ctx = req.ctx.WithTimeout(timeout_);

  auto initial = ParseURL(req.url);
  if (!initial) return Fail(urlError(op, req.url, initial.error()));
  // The original method, headers and body that every hop is rebuilt from.
  const Request first = req;

  for (int redirects = 0;; ++redirects) {
    auto resp = transport_->RoundTrip(req);
    if (!resp) return Fail(urlError(op, req.url, timing.Translate(resp.error(), "")));

    const auto location = resp->headers.Get("Location");
    // A redirect status with a missing or empty Location is returned as the final response.
    if (!isFollowedRedirect(resp->status) || !location || location->empty()) {
      resp->body = std::make_unique<TimedBody>(std::move(resp->body), timing);
      return resp;
    }

    auto current = ParseURL(req.url);
    auto ref = ParseURL(*location);
    if (!current || !ref) {
      return Fail(urlError(op, req.url,
                           Error("failed to parse Location header " + Quote(*location) + ": " +
                                 (ref ? current.error() : ref.error()).message())));
    }
    const URL next = ResolveReference(*current, *ref);
    const std::string nextText = next.String();
    // Checked before draining, so the eleventh redirect's body is left unread.
    if (redirects == kMaxRedirects) {
      return Fail(urlError(op, nextText, Error("stopped after " + std::to_string(kMaxRedirects) + " redirects")));
    }

    {  // let the connection be reused when the redirect's body is small
      // Reads at most 2048 bytes and stops at end of body or on an error. A larger body is simply
      // dropped when `resp` goes out of scope.
      char sink[kRedirectDrain];
      std::size_t drained = 0;
      while (drained < kRedirectDrain) {
        auto n = resp->body->Read(sink, kRedirectDrain - drained);
        if (!n || *n == 0) break;
        drained += *n;
      }
    }

    // Each hop starts from the original request, so only the latest status decides the method and
    // body. Credentials are also judged against the first URL each time.
    Request hop = first;
    hop.url = nextText;
    // Keeps the context that carries the client's deadline.
    hop.ctx = req.ctx;
    const bool keepBody = resp->status == 307 || resp->status == 308;
    if (!keepBody) {
      // For 301, 302 and 303, any method but GET or HEAD becomes GET, and the body and its headers
      // go. HEAD stays HEAD.
      if (first.method != "GET" && first.method != "HEAD") hop.method = "GET";
      hop.body.reset();
      hop.headers.Del("Content-Type");
      hop.headers.Del("Content-Length");
    }
    if (!sameOrigin(*initial, next)) {
      hop.sendCredentials = false;
      // A hop to another origin drops every credential-bearing header listed here, and credentials
      // are not sent.
      for (const char* name : {"Authorization", "Www-Authenticate", "Cookie", "Cookie2", "Proxy-Authorization"}) {
        hop.headers.Del(name);
      }
    }
    req = std::move(hop);
  }
}

}  // namespace ovmcp::http
