// The client against a real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/http/errors.hpp"
#include "platform/http/http.hpp"
#include "support/fake_api.hpp"
#include "support/raw_server.hpp"

namespace ovmcp::http {
namespace {

using namespace std::chrono_literals;
using testsupport::FakeApi;

// Builds a GET with no headers or body; the tests then change the method, body and headers on the
// copy they get back.
Request get(const std::string& url, Context ctx = Context()) {
  Request r;
  r.ctx = std::move(ctx);
  r.method = "GET";
  r.url = url;
  return r;
}

// Reads the whole body under a 1 GiB cap, far above any body served here, and passes a read
// failure on as an error result.
Result<std::string> readAll(Response& resp) {
  auto body = ReadLimited(*resp.body, 1 << 30);
  if (!body) return Fail(body.error());
  return std::move(body->data);
}

// Sees every round trip the client makes, then hands it to the real transport.
class Recording final : public Transport {
 public:
  // Stores a copy of each request before forwarding it, so a test can inspect the headers and
  // sendCredentials the client used on each redirect hop.
  Result<Response> RoundTrip(const Request& req) override {
    seen.push_back(req);
    return DefaultTransport()->RoundTrip(req);
  }
  std::vector<Request> seen;
};

// A port on which nothing listens.
int closedPort() {
  auto api = std::make_unique<FakeApi>();
  const int port = api->Port();
  api.reset();
  return port;
}

class ClientTest : public ::testing::Test {
 protected:
  FakeApi api;
  // Each call on this client is limited to five seconds; shared by every TEST_F case.
  Client client{DefaultTransport(), 5s};
};

TEST_F(ClientTest, SendsTheRequestAsBuiltAndReadsTheResponse) {
  api.Handle("GET", "*", [](const httplib::Request&, httplib::Response& res) {
    res.status = 201;
    res.set_header("X-Answer", "42");
    res.set_content("hello", "text/plain; charset=utf-8");
  });
  // The path keeps a .. segment so the test can check it is sent exactly as written.
  auto req = get(api.BaseURL() + "/api/assets/v1/..?x=1");
  req.headers.Set("Accept", "application/json");
  auto resp = client.Do(req);
  ASSERT_TRUE(resp) << resp.error().message();
  EXPECT_EQ(resp->status, 201);
  // statusText joins the code with its reason phrase.
  EXPECT_EQ(resp->statusText, "201 Created");
  EXPECT_EQ(resp->headers.Get("x-answer"), "42");
  EXPECT_EQ(readAll(*resp), "hello");

  const auto seen = api.Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].target, "/api/assets/v1/..?x=1");  // no dot-segment removal
  EXPECT_EQ(seen[0].Header("Accept"), "application/json");
  // The client adds Accept-Encoding gzip and its User-Agent itself, and sends neither Content-Type
  // nor Content-Length for a GET without a body.
  EXPECT_EQ(seen[0].Header("Accept-Encoding"), "gzip");
  EXPECT_EQ(seen[0].Header("User-Agent"), "ov-mcp/0.1.0");
  EXPECT_FALSE(seen[0].HasHeader("Content-Type"));
  EXPECT_FALSE(seen[0].HasHeader("Content-Length"));
}

TEST_F(ClientTest, SendsBodiesWithTheirLength) {
  api.Handle("POST", "*", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  api.Handle("DELETE", "*", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  api.Handle("PATCH", "*", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  Request post = get(api.BaseURL() + "/a");
  post.method = "POST";
  post.body = std::string(5000, 'b');  // large enough that a client might wait for 100-continue
  post.headers.Set("Content-Type", "application/json");
  ASSERT_TRUE(client.Do(post));
  Request del = get(api.BaseURL() + "/b");
  del.method = "DELETE";
  ASSERT_TRUE(client.Do(del));
  Request patch = get(api.BaseURL() + "/c");
  patch.method = "PATCH";
  ASSERT_TRUE(client.Do(patch));

  const auto seen = api.Requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].body, std::string(5000, 'b'));
  EXPECT_EQ(seen[0].Header("Content-Length"), "5000");
  // With no Expect header, the body goes out at once instead of after a 100-continue reply.
  EXPECT_FALSE(seen[0].HasHeader("Expect"));
  EXPECT_EQ(seen[1].method, "DELETE");
  // A bodiless DELETE sends no Content-Length, while a bodiless PATCH sends Content-Length 0 and
  // no Content-Type.
  EXPECT_FALSE(seen[1].HasHeader("Content-Length"));
  EXPECT_EQ(seen[2].Header("Content-Length"), "0");
  EXPECT_FALSE(seen[2].HasHeader("Content-Type"));
}

// One after another on the same kept handle: nothing of a request's method or body is left
// for the next one.
TEST_F(ClientTest, EachRequestGoesOutWithOnlyItsOwnMethodAndBody) {
  struct Case {
    const char* method;
    std::optional<std::string> body;
    const char* contentLength;  // nullptr: no such header
  };
  // Bodiless and bodied rows alternate, so a method or body left on the reused handle would show
  // in the next row; per the table, POST, PUT and PATCH always send a length, even 0, while HEAD,
  // GET and DELETE send one only with a body.
  const std::vector<Case> cases = {
      {"HEAD", std::nullopt, nullptr},
      {"POST", "abc", "3"},
      {"GET", std::nullopt, nullptr},
      {"PUT", std::nullopt, "0"},
      {"HEAD", std::nullopt, nullptr},
      {"DELETE", "xy", "2"},
      {"POST", std::nullopt, "0"},
      {"GET", std::nullopt, nullptr},
      {"PATCH", "{}", "2"},
  };
  for (const auto& c : cases) {
    Request req = get(api.BaseURL() + "/m");
    req.method = c.method;
    req.body = c.body;
    auto resp = client.Do(req);
    ASSERT_TRUE(resp) << c.method << ": " << resp.error().message();
    ASSERT_TRUE(readAll(*resp));
  }
  const auto seen = api.Requests();
  ASSERT_EQ(seen.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(std::to_string(i) + " " + cases[i].method);
    EXPECT_EQ(seen[i].method, cases[i].method);
    EXPECT_EQ(seen[i].body, cases[i].body.value_or(""));
    if (cases[i].contentLength) {
      EXPECT_EQ(seen[i].Header("Content-Length"), cases[i].contentLength);
    } else {
      EXPECT_FALSE(seen[i].HasHeader("Content-Length"));
    }
  }
}

TEST(ClientPool, ReusesOneConnection) {
  // The fake server keeps idle connections for one second; five requests in a row, each body read
  // to the end, must all share one connection.
  FakeApi api({.keepAliveSeconds = 1});
  Client client(DefaultTransport(), 5s);
  api.Handle("GET", "*", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "text/plain"); });
  for (int i = 0; i < 5; ++i) {
    auto resp = client.Do(get(api.BaseURL() + "/x"));
    ASSERT_TRUE(resp);
    ASSERT_TRUE(readAll(*resp));
  }
  EXPECT_EQ(api.Connections(), 1);
}

TEST_F(ClientTest, AHeaderValueWithALineBreakIsNeverSent) {
  // Covers a CRLF, a bare LF and an embedded NUL; the length of 10 makes the string constructor
  // keep the \0 and the x after it.
  const std::string values[] = {"Bearer t\r\nX-Injected: 1", "Bearer t\nX: 1", std::string("Bearer t\0x", 10)};
  for (const auto& value : values) {
    auto req = get(api.BaseURL() + "/x");
    req.headers.Set("Authorization", value);
    auto resp = client.Do(req);
    ASSERT_FALSE(resp);
    // Errors take the form Method "url": cause, with the method in title case, as Get here.
    EXPECT_EQ(resp.error().message(),
              "Get \"" + api.BaseURL() + "/x\": net/http: invalid header field value for \"Authorization\"");
  }
  // The check happens before anything is sent, so the fake API records no request at all.
  EXPECT_TRUE(api.Requests().empty());
}

TEST(ClientErrors, NameTheRequestAndTheCause) {
  const int port = closedPort();
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/api/apps/v1";
  Client client(DefaultTransport(), 5s);
  Request req = get(url);
  req.method = "DELETE";
  auto resp = client.Do(req);
  ASSERT_FALSE(resp);
  // The cause names the dial step and the address; connectionRefusedText supplies the refusal
  // wording the test expects.
  EXPECT_EQ(resp.error().message(), "Delete \"" + url + "\": dial tcp 127.0.0.1:" + std::to_string(port) +
                                        ": connect: " + testsupport::connectionRefusedText());

  // An ftp URL fails on its scheme, before any connection is tried.
  auto ftp = client.Do(get("ftp://127.0.0.1/x"));
  ASSERT_FALSE(ftp);
  EXPECT_EQ(ftp.error().message(), R"(Get "ftp://127.0.0.1/x": unsupported protocol scheme "ftp")");
}

TEST_F(ClientTest, FollowsRedirectsAndAdjustsTheMethod) {
  api.Handle("POST", "/see-other", [](const httplib::Request&, httplib::Response& res) {
    res.status = 303;
    res.set_header("Location", "/landing");
  });
  api.Handle("POST", "/temporary", [](const httplib::Request&, httplib::Response& res) {
    res.status = 307;
    res.set_header("Location", "/landing");
  });
  api.Handle("GET", "/landing",
             [](const httplib::Request&, httplib::Response& res) { res.set_content("got", "text/plain"); });
  api.Handle("POST", "/landing", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content("posted " + req.body, "text/plain");
  });

  // A 303 turns the POST into a GET and drops the body, so GET /landing answers got; a 307 keeps
  // the method and body, so POST /landing echoes the {} it was sent.
  for (const auto& [path, expected] : {std::pair{"/see-other", "got"}, std::pair{"/temporary", "posted {}"}}) {
    Request req = get(api.BaseURL() + path);
    req.method = "POST";
    req.body = "{}";
    req.headers.Set("Content-Type", "application/json");
    auto resp = client.Do(req);
    ASSERT_TRUE(resp) << resp.error().message();
    EXPECT_EQ(readAll(*resp), expected);
  }
}

TEST_F(ClientTest, StopsAfterTenRedirects) {
  std::atomic<int> hops{0};
  // Each hop adds an x to the path, so the URL in the error shows how many hops were made.
  api.Handle("GET", "/loop/*", [&](const httplib::Request& req, httplib::Response& res) {
    ++hops;
    res.status = 302;
    res.set_header("Location", req.path + "x");
  });
  auto resp = client.Do(get(api.BaseURL() + "/loop/"));
  ASSERT_FALSE(resp);
  EXPECT_EQ(resp.error().message(), "Get \"" + api.BaseURL() + "/loop/xxxxxxxxxxx\": stopped after 10 redirects");
  // The first request and ten followed redirects reach the handler, 11 in all; the eleventh
  // Location, with eleven x's, is refused and named in the error.
  EXPECT_EQ(hops.load(), 11);
}

TEST(ClientRedirects, CarryNoCredentialsToAnotherHost) {
  FakeApi api;
  FakeApi other({.host = "127.0.0.2"});
  other.Handle("GET", "*",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("elsewhere", "text/plain"); });
  // 127.0.0.2 is the same machine under another name: another origin.
  const std::string otherURL = other.BaseURL() + "/landing";
  api.Handle("GET", "/away", [&](const httplib::Request&, httplib::Response& res) {
    res.status = 302;
    res.set_header("Location", otherURL);
  });
  api.Handle("GET", "/home", [](const httplib::Request&, httplib::Response& res) {
    res.status = 301;
    res.set_header("Location", "/landing");
  });
  api.Handle("GET", "/landing",
             [](const httplib::Request&, httplib::Response& res) { res.set_content("home", "text/plain"); });

  // Recording sees each hop, so the test can read what the client passed to the transport after a
  // redirect.
  auto recording = std::make_shared<Recording>();
  Client client(recording, 5s);
  Request away = get(api.BaseURL() + "/away");
  away.headers.Set("Authorization", "Basic c2VjcmV0");
  auto resp = client.Do(away);
  ASSERT_TRUE(resp) << resp.error().message();
  EXPECT_EQ(readAll(*resp), "elsewhere");
  ASSERT_EQ(recording->seen.size(), 2u);
  // The first hop may send credentials; the hop to the other host is marked false, its
  // Authorization header is gone, and the other server confirms none arrived.
  EXPECT_TRUE(recording->seen[0].sendCredentials);
  EXPECT_FALSE(recording->seen[1].sendCredentials);
  EXPECT_FALSE(recording->seen[1].headers.Get("Authorization"));
  ASSERT_EQ(other.Requests().size(), 1u);
  EXPECT_FALSE(other.Requests()[0].HasHeader("Authorization"));

  recording->seen.clear();
  // A redirect to a path on the same host keeps both the flag and the Authorization header.
  Request home = get(api.BaseURL() + "/home");
  home.headers.Set("Authorization", "Basic c2VjcmV0");
  ASSERT_TRUE(client.Do(home));
  ASSERT_EQ(recording->seen.size(), 2u);
  EXPECT_TRUE(recording->seen[1].sendCredentials);
  EXPECT_EQ(recording->seen[1].headers.Get("Authorization"), "Basic c2VjcmV0");
}

TEST_F(ClientTest, UndoesGzip) {
  const std::string text(100000, 'z');
  api.Handle("GET", "/gz", [&](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Encoding", "gzip");
    // 100000 repeated bytes compress to far fewer, so the body read back must be the inflated
    // text, not what came over the wire.
    res.set_content(testsupport::Gzip(text), "application/octet-stream");
  });
  api.Handle("GET", "/bad", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Encoding", "gzip");
    res.set_content("this is not gzip at all", "application/octet-stream");
  });
  auto resp = client.Do(get(api.BaseURL() + "/gz"));
  ASSERT_TRUE(resp);
  EXPECT_EQ(readAll(*resp), text);

  auto bad = client.Do(get(api.BaseURL() + "/bad"));
  ASSERT_TRUE(bad) << bad.error().message();
  auto body = readAll(*bad);
  ASSERT_FALSE(body);
  // The response itself succeeds, and the decode error appears only when the body is read, with a
  // message starting with gzip: .
  EXPECT_EQ(body.error().message().rfind("gzip: ", 0), 0u) << body.error().message();
}

TEST_F(ClientTest, ReadsNoMoreThanLimitPlusOneOfAnyBody) {
  // A gzip bomb: 64 MiB of zeros in about 64 KiB, and an endless stream.
  const std::string bomb = testsupport::Gzip(std::string(64u << 20, 0));
  api.Handle("GET", "/bomb", [&](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Encoding", "gzip");
    res.set_content(bomb, "application/octet-stream");
  });
  api.Handle("GET", "/endless", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
      static const std::string chunk(64 * 1024, 'e');
      if (offset > (512u << 20)) return false;  // bounded, in case the client never stops
      return sink.write(chunk.data(), chunk.size());
    });
  });
  // Stacked gzip: 96 MiB of zeros in a few hundred bytes, beyond what curl holds in one burst.
  const std::string stacked = testsupport::Gzip(testsupport::Gzip(std::string(96u << 20, 0)));
  api.Handle("GET", "/stacked", [&](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Encoding", "gzip, gzip");
    res.set_content(stacked, "application/octet-stream");
  });
  for (const char* path : {"/bomb", "/endless", "/stacked"}) {
    auto resp = client.Do(get(api.BaseURL() + path));
    ASSERT_TRUE(resp) << path;
    // Each source is far larger than 1 MiB once inflated, or never ends, so truncated must be set
    // and at most 1 MiB kept.
    auto body = ReadLimited(*resp->body, 1 << 20);
    ASSERT_TRUE(body) << body.error().message();
    EXPECT_TRUE(body->truncated) << path;
    EXPECT_LE(body->data.size(), 1u << 20);
  }
}

TEST(ClientErrors, SayWhatIsWrongWithAReply) {
  // 10 million bytes inside a header line, used both in a plain header and in a redirect's
  // Location, to go past the header size the client accepts.
  const std::string huge(10'000'000, 'x');
  const struct {
    std::string reply;
    std::string cause;
  } cases[] = {
      {"GARBAGE\r\n\r\n", "malformed HTTP response: no valid HTTP status line"},
      {"HTTP/1.1 abc OK\r\nContent-Length: 0\r\n\r\n", "malformed HTTP response: no valid HTTP status line"},
      {"HTTP/1.1 200 OK\r\nX-Big: " + huge + "\r\nContent-Length: 0\r\n\r\n",
       "net/http: server response headers too large; aborted"},
      {"HTTP/1.1 302 Found\r\nLocation: /" + huge + "\r\nContent-Length: 0\r\n\r\n",
       "net/http: server response headers too large; aborted"},
  };
  Client client(DefaultTransport(), 5s);
  for (const auto& c : cases) {
    // Each case gets its own RawServer, built from that case's reply text.
    testsupport::RawServer server(c.reply);
    auto resp = client.Do(get(server.BaseURL() + "/x"));
    ASSERT_FALSE(resp) << c.cause;
    EXPECT_EQ(resp.error().message(), "Get \"" + server.BaseURL() + "/x\": " + c.cause);
  }
}

TEST_F(ClientTest, TimeLimitCoversHeadersAndBody) {
  api.Handle("GET", "/slow-headers", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(800ms);
    res.set_content("late", "text/plain");
  });
  api.Handle("GET", "/trickle", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
      if (offset > 40) return false;
      std::this_thread::sleep_for(50ms);
      return sink.write("t", 1);
    });
  });
  // 300ms covers the whole call: the slow handler waits 800ms before any header, and the trickle
  // sends one byte every 50ms for about 41 writes, roughly 2s, so the limit hits while the body is
  // being read.
  Client quick(DefaultTransport(), 300ms);
  const auto start = std::chrono::steady_clock::now();
  auto resp = quick.Do(get(api.BaseURL() + "/slow-headers"));
  ASSERT_FALSE(resp);
  EXPECT_EQ(resp.error().message(),
            "Get \"" + api.BaseURL() + "/slow-headers\": context deadline exceeded (timeout after 300ms)");
  // The error also carries Context::kDeadline, so callers can test its kind without parsing the
  // text.
  EXPECT_TRUE(resp.error().Is(Context::kDeadline));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);

  auto trickle = quick.Do(get(api.BaseURL() + "/trickle"));
  ASSERT_TRUE(trickle) << trickle.error().message();
  auto body = readAll(*trickle);
  ASSERT_FALSE(body);
  // Headers came in time, so Do succeeded; the deadline then cut the body read, and the message
  // names that phase.
  EXPECT_EQ(body.error().message(), "context deadline exceeded (timeout after 300ms while reading body)");
}

TEST_F(ClientTest, EndsWhenTheContextIsCancelled) {
  api.Handle("GET", "/hang", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(800ms);
    res.set_content("late", "text/plain");
  });
  // The copy captured by the thread shares cancellation with ctx: its Cancel after 100ms ends the
  // request made with ctx, giving context canceled.
  const Context ctx = Context().WithCancel();
  std::thread canceller([ctx] {
    std::this_thread::sleep_for(100ms);
    ctx.Cancel();
  });
  const auto start = std::chrono::steady_clock::now();
  auto resp = client.Do(get(api.BaseURL() + "/hang", ctx));
  canceller.join();
  ASSERT_FALSE(resp);
  EXPECT_EQ(resp.error().message(), "Get \"" + api.BaseURL() + "/hang\": context canceled");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST(ClientProxy, SendsPlainHTTPThroughTheProxyFromTheSettings) {
  FakeApi proxy;
  proxy.Handle("GET", "*",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("via proxy", "text/plain"); });
  ProxySettings settings;
  settings.httpProxy = "127.0.0.1:" + std::to_string(proxy.Port());  // no scheme: http assumed
  Client client(NewCurlTransport(settings), 5s);
  // example.test is never looked up: the proxy is asked for it.
  auto resp = client.Do(get("http://api.example.test/api/apps/v1?limit=1"));
  ASSERT_TRUE(resp) << resp.error().message();
  EXPECT_EQ(readAll(*resp), "via proxy");
  ASSERT_EQ(proxy.Requests().size(), 1u);
  // Through a proxy, a plain HTTP request uses the absolute URL as its target.
  EXPECT_EQ(proxy.Requests()[0].target, "http://api.example.test/api/apps/v1?limit=1");
}

TEST(ReadLimited, TellsExactlyLimitFromOneByteMore) {
  class StringBody final : public Body {
   public:
    explicit StringBody(std::string s) : s_(std::move(s)) {}
    // Copies up to n bytes from the unread rest of the string, returns 0 once it is used up, and
    // counts every byte handed out in read.
    Result<std::size_t> Read(char* buf, std::size_t n) override {
      const std::size_t k = std::min(n, s_.size() - pos_);
      std::memcpy(buf, s_.data() + pos_, k);
      pos_ += k;
      read += k;
      return k;
    }
    std::size_t read = 0;

   private:
    std::string s_;
    std::size_t pos_ = 0;
  };
  StringBody exact(std::string(1000, 'a'));
  auto a = ReadLimited(exact, 1000);
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->truncated);
  EXPECT_EQ(a->data.size(), 1000u);

  StringBody longer(std::string(5000, 'a'));
  auto b = ReadLimited(longer, 1000);
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->truncated);
  EXPECT_EQ(b->data.size(), 1000u);
  // ReadLimited asks for one byte beyond the limit, 1001 in all, to tell a body of exactly 1000
  // bytes from a longer one, and keeps only the first 1000.
  EXPECT_EQ(longer.read, 1001u);
}

TEST(DurationText, ReadsLikeADuration) {
  // Values under a second print in ms, and larger ones split into h, m and s, keeping zero parts
  // after the first, as 1h0m0s shows.
  EXPECT_EQ(DurationText(30s), "30s");
  EXPECT_EQ(DurationText(1500ms), "1.5s");
  EXPECT_EQ(DurationText(250ms), "250ms");
  EXPECT_EQ(DurationText(90s), "1m30s");
  EXPECT_EQ(DurationText(3600s), "1h0m0s");
}

}  // namespace
}  // namespace ovmcp::http
