// The libcurl transport. Every transfer runs on a multi handle of its own that the caller's
// thread drives, so the body can be pulled on demand: the write callback pauses the transfer
// once a bounded buffer is full and Body::Read resumes it. All handles share one DNS cache and
// TLS session cache through a share handle. Connections stay with the multi handle that made
// them: libcurl 7.x cannot share a connection cache between threads that run transfers at the
// same time, and serve may run several. Handles are kept between transfers (a kept one keeps
// its connection, and the last one released is the first taken again, so calls made one after
// another use one connection), with the options every transfer has; each request sets only
// its own. Transfers running at once use a connection each, so there are never more
// connections than transfers.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "build_config.hpp"
#include "platform/http/ca_roots.hpp"
#include "platform/http/curl_api.hpp"
#include "platform/http/errors.hpp"
#include "platform/http/http.hpp"
#include "platform/sys/env.hpp"
#include "platform/text/chars.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::http {
namespace {

constexpr std::size_t kHighWater = 256 * 1024;  // buffered body bytes before the transfer pauses
constexpr long kPollSliceMs = 50;               // how often a waiting transfer looks at its Context
constexpr std::size_t kMaxIdleTransfers = 8;

struct Transfer {
  CURL* easy = nullptr;
  CURLM* multi = nullptr;

  Context ctx;
  std::string requestBody;
  curl_slist* headerList = nullptr;

  std::string buf;  // body bytes received and not yet read: buf[pos..]
  std::size_t pos = 0;
  bool paused = false;
  bool headersDone = false;
  bool finished = false;
  CURLcode result = CURLE_OK;
  bool overflowed = false;  // the body decoded to more than curl holds while paused

  int status = 0;
  std::string statusText;
  Headers headers;
  char errbuf[CURL_ERROR_SIZE] = {};
};

struct Pool {
  CURLSH* share = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
  std::mutex mu;
  std::vector<Transfer*> idle;
};

void lockShare(CURL*, curl_lock_data data, curl_lock_access, void* p) {
  static_cast<Pool*>(p)->locks[static_cast<std::size_t>(data)].lock();
}
void unlockShare(CURL*, curl_lock_data data, void* p) {
  static_cast<Pool*>(p)->locks[static_cast<std::size_t>(data)].unlock();
}

// libcurl's functions; set by pool(), which every transfer obtains first.
const curl::Api* cu = nullptr;

// Process-wide and never destroyed, so that no exit-time destructor races a late request.
Result<Pool*> pool() {
  static const Result<Pool*> p = []() -> Result<Pool*> {
    auto api = curl::Load();
    if (!api) return Fail(api.error());
    cu = *api;
    auto* pool = new Pool;
    pool->share = cu->share_init();
    cu->share_setopt(pool->share, CURLSHOPT_LOCKFUNC, lockShare);
    cu->share_setopt(pool->share, CURLSHOPT_UNLOCKFUNC, unlockShare);
    cu->share_setopt(pool->share, CURLSHOPT_USERDATA, pool);
    cu->share_setopt(pool->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    cu->share_setopt(pool->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    return pool;
  }();
  return p;
}

size_t onHeader(char* data, size_t size, size_t n, void* p) {
  auto& t = *static_cast<Transfer*>(p);
  const size_t len = size * n;
  if (t.headersDone) return len;  // trailers
  const std::string_view line = text::TrimASCII(std::string_view(data, len));
  if (line.rfind("HTTP/", 0) == 0) {
    t.headers = Headers();
    const auto sp = line.find(' ');
    const std::string_view rest =
        sp == std::string_view::npos ? std::string_view() : text::TrimASCII(line.substr(sp + 1));
    t.status = 0;
    for (std::size_t i = 0; i < rest.size() && i < 3 && rest[i] >= '0' && rest[i] <= '9'; ++i) {
      t.status = t.status * 10 + (rest[i] - '0');
    }
    t.statusText = rest.size() > 3 ? std::string(rest) : StatusText(t.status);
    return len;
  }
  if (line.empty()) {
    if (t.status >= 200) t.headersDone = true;  // 1xx blocks come before the real one
    return len;
  }
  if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    t.headers.Add(std::string(text::TrimASCII(line.substr(0, colon))),
                  std::string(text::TrimASCII(line.substr(colon + 1))));
  }
  return len;
}

size_t onData(char* data, size_t size, size_t n, void* p) {
  auto& t = *static_cast<Transfer*>(p);
  const size_t len = size * n;
  if (t.buf.size() - t.pos >= kHighWater) {
    t.paused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  if (t.pos > 0 && t.pos * 2 >= t.buf.size()) {
    t.buf.erase(0, t.pos);
    t.pos = 0;
  }
  t.buf.append(data, len);
  return len;
}

// Read once: every transfer of the process verifies with the same certificates.
const Result<CARoots>& caRoots() {
  static const Result<CARoots> roots =
      CARoots::FromEnvironment([](std::string_view name) { return sys::LookupEnv(name); });
  return roots;
}

const std::string& userAgent() {
  static const std::string ua = "ov-mcp/" + std::string(build::kVersion);
  return ua;
}

// The options every transfer has. No progress callback: the multi handle never blocks, and
// drive() looks at the Context between its steps.
void configure(Transfer& t, CURLSH* share) {
  CURL* e = t.easy;
  cu->easy_setopt(e, CURLOPT_SHARE, share);
  cu->easy_setopt(e, CURLOPT_PATH_AS_IS, 1L);  // the path goes out exactly as built
  cu->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  cu->easy_setopt(e, CURLOPT_ERRORBUFFER, t.errbuf);
  cu->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  cu->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);  // the Client follows redirects itself
  cu->easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "gzip");
  cu->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, 30000L);
  cu->easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
  cu->easy_setopt(e, CURLOPT_USERAGENT, userAgent().c_str());
  cu->easy_setopt(e, CURLOPT_NOPROXY, "");
  cu->easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  cu->easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
  cu->easy_setopt(e, CURLOPT_HEADERDATA, &t);
  cu->easy_setopt(e, CURLOPT_WRITEFUNCTION, onData);
  cu->easy_setopt(e, CURLOPT_WRITEDATA, &t);
  if (const auto& roots = caRoots(); roots) {
    if (!roots->file.empty()) cu->easy_setopt(e, CURLOPT_CAINFO, roots->file.c_str());
    if (!roots->dir.empty()) cu->easy_setopt(e, CURLOPT_CAPATH, roots->dir.c_str());
  }
}

Transfer* acquire(Pool& p) {
  {
    std::lock_guard lock(p.mu);
    if (!p.idle.empty()) {
      Transfer* t = p.idle.back();
      p.idle.pop_back();
      return t;
    }
  }
  auto* t = new Transfer;
  t->easy = cu->easy_init();
  t->multi = cu->multi_init();
  configure(*t, p.share);
  return t;
}

void release(Transfer* t) {
  cu->multi_remove_handle(t->multi, t->easy);
  cu->slist_free_all(t->headerList);
  t->headerList = nullptr;
  t->ctx = Context();
  t->requestBody.clear();
  t->buf.clear();
  if (t->buf.capacity() > kHighWater * 2) std::string().swap(t->buf);
  t->pos = 0;
  t->paused = t->headersDone = t->finished = t->overflowed = false;
  t->result = CURLE_OK;
  t->status = 0;
  t->statusText.clear();
  t->headers = Headers();
  t->errbuf[0] = '\0';

  Pool& p = **pool();
  {
    std::lock_guard lock(p.mu);
    if (p.idle.size() < kMaxIdleTransfers) {
      p.idle.push_back(t);
      return;
    }
  }
  cu->multi_cleanup(t->multi);
  cu->easy_cleanup(t->easy);
  delete t;
}

struct TransferDeleter {
  void operator()(Transfer* t) const { release(t); }
};
using TransferPtr = std::unique_ptr<Transfer, TransferDeleter>;

enum class Want { Headers, Data };

// Runs the transfer until `want` is met or it has finished. Fails only when the Context ends.
Result<void> drive(Transfer& t, Want want) {
  for (;;) {
    if (auto err = t.ctx.Err()) return Fail(*err);
    int running = 0;
    if (const CURLMcode mc = cu->multi_perform(t.multi, &running); mc != CURLM_OK) {
      return Fail(cu->multi_strerror(mc));
    }
    int left = 0;
    while (CURLMsg* m = cu->multi_info_read(t.multi, &left)) {
      if (m->msg == CURLMSG_DONE) {
        t.finished = true;
        t.result = m->data.result;
        // curl holds what a paused transfer goes on decoding, and gives up past 64 MiB.
        t.overflowed = t.result == CURLE_OUT_OF_MEMORY && t.paused;
      }
    }
    if (t.finished) return {};
    if (want == Want::Headers && t.headersDone) return {};
    if (want == Want::Data && t.pos < t.buf.size()) return {};
    long waitMs = kPollSliceMs;
    if (const auto left = t.ctx.Remaining()) {
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*left).count();
      waitMs = std::min<long>(waitMs, static_cast<long>(ms));
    }
    if (waitMs > 0) {
      if (const CURLMcode mc = cu->multi_poll(t.multi, nullptr, 0, static_cast<int>(waitMs), nullptr); mc != CURLM_OK) {
        return Fail(cu->multi_strerror(mc));
      }
    }
  }
}

// The error of a transfer that curl ended with `code`.
Error transferError(const Transfer& t, CURLcode code, const URL& target, const std::optional<std::string>& proxy) {
  long osErrno = 0;
  cu->easy_getinfo(t.easy, CURLINFO_OS_ERRNO, &osErrno);
  CurlFailure f;
  f.code = static_cast<int>(code);
  f.osErrno = static_cast<int>(osErrno);
  f.detail = t.errbuf[0] != '\0' ? t.errbuf : cu->easy_strerror(code);
  f.target = target;
  f.proxy = proxy;
  return DescribeCurlFailure(f);
}

class CurlBody final : public Body {
 public:
  CurlBody(TransferPtr t, URL target, std::optional<std::string> proxy)
      : t_(std::move(t)), target_(std::move(target)), proxy_(std::move(proxy)) {}

  Result<std::size_t> Read(char* out, std::size_t n) override {
    Transfer& t = *t_;
    if (n == 0) return std::size_t{0};
    if (t.pos == t.buf.size()) {
      if (t.paused) {
        t.paused = false;
        cu->easy_pause(t.easy, CURLPAUSE_CONT);  // may hand over the held data at once
      }
      if (t.pos == t.buf.size() && !t.finished) {
        if (auto r = drive(t, Want::Data); !r) return Fail(r.error());
      }
    }
    if (t.pos < t.buf.size()) {
      const std::size_t k = std::min(n, t.buf.size() - t.pos);
      std::memcpy(out, t.buf.data() + t.pos, k);
      t.pos += k;
      return k;
    }
    if (t.overflowed) return Fail("http: response body decoded to more than the transfer holds", kBodyTooLong);
    if (t.result != CURLE_OK) return Fail(transferError(t, t.result, target_, proxy_));
    return std::size_t{0};
  }

 private:
  TransferPtr t_;
  URL target_;
  std::optional<std::string> proxy_;
};

void setHeaders(Transfer& t, const Request& req) {
  for (const auto& [name, value] : req.headers.All()) {
    // "Name:" would tell curl to drop the header; "Name;" sends it empty.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    t.headerList = cu->slist_append(t.headerList, line.c_str());
  }
  // Send none of curl's own defaults that the caller did not ask for.
  if (!req.headers.Get("Accept")) t.headerList = cu->slist_append(t.headerList, "Accept:");
  if (!req.headers.Get("Content-Type")) t.headerList = cu->slist_append(t.headerList, "Content-Type:");
  if (!req.headers.Get("Expect")) t.headerList = cu->slist_append(t.headerList, "Expect:");
  cu->easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headerList);
}

// Sets every method option, so that nothing is left from the handle's previous request.
// POSTFIELDS makes a request a POST; HTTPGET makes it a GET again and clears NOBODY.
void setMethod(Transfer& t, const Request& req) {
  CURL* e = t.easy;
  const bool sendsEmptyBody = req.method == "POST" || req.method == "PUT" || req.method == "PATCH";
  const bool withBody = req.body || sendsEmptyBody;
  t.requestBody = withBody ? req.body.value_or(std::string()) : std::string();
  cu->easy_setopt(e, CURLOPT_POSTFIELDS, nullptr);
  cu->easy_setopt(e, CURLOPT_HTTPGET, 1L);
  if (withBody) {
    cu->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.requestBody.size()));
    cu->easy_setopt(e, CURLOPT_POSTFIELDS, t.requestBody.data());
  } else {
    cu->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{-1});
    if (req.method == "HEAD") cu->easy_setopt(e, CURLOPT_NOBODY, 1L);
  }
  const bool custom = withBody ? req.method != "POST" : req.method != "GET" && req.method != "HEAD";
  cu->easy_setopt(e, CURLOPT_CUSTOMREQUEST, custom ? req.method.c_str() : nullptr);
}

class CurlTransport final : public Transport {
 public:
  explicit CurlTransport(ProxySettings proxies) : proxies_(std::move(proxies)) {}

  Result<Response> RoundTrip(const Request& req) override {
    auto target = ParseURL(req.url);
    if (!target) return Fail(target.error());
    if (target->scheme != "http" && target->scheme != "https") {
      return Fail("unsupported protocol scheme " + Quote(target->scheme));
    }
    if (target->host.empty()) return Fail("http: no Host in request URL");
    // A line break in a value would start a header line of its own on the wire.
    for (const auto& [name, value] : req.headers.All()) {
      if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        return Fail("net/http: invalid header field value for " + Quote(name));
      }
    }
    if (auto err = req.ctx.Err()) return Fail(*err);

    // A CA file that was named but cannot be used is an error, not a quiet fallback.
    if (const auto& roots = caRoots(); !roots) return Fail(roots.error());
    auto shared = pool();
    if (!shared) return Fail(shared.error());
    const auto proxy = proxies_.For(*target);
    TransferPtr t(acquire(**shared));
    t->ctx = req.ctx;
    CURL* e = t->easy;
    cu->easy_setopt(e, CURLOPT_URL, req.url.c_str());
    cu->easy_setopt(e, CURLOPT_PROXY, proxy ? proxy->c_str() : "");
    setMethod(*t, req);
    setHeaders(*t, req);

    if (const CURLMcode mc = cu->multi_add_handle(t->multi, e); mc != CURLM_OK) {
      return Fail(cu->multi_strerror(mc));
    }
    if (auto r = drive(*t, Want::Headers); !r) return Fail(r.error());
    if (!t->headersDone) {
      // curl keeps a header line (100 KiB) and the whole header (300 KiB) within limits and
      // reports going past them as running out of memory.
      if (t->result == CURLE_OUT_OF_MEMORY) return Fail("net/http: server response headers too large; aborted");
      if (t->result != CURLE_OK) return Fail(transferError(*t, t->result, *target, proxy));
      if (t->status == 0) return Fail("malformed HTTP response");
    }

    Response resp;
    resp.status = t->status;
    resp.statusText = t->statusText;
    resp.headers = t->headers;
    resp.body = std::make_unique<CurlBody>(std::move(t), std::move(*target), proxy);
    return resp;
  }

 private:
  ProxySettings proxies_;
};

}  // namespace

std::shared_ptr<Transport> NewCurlTransport(ProxySettings proxies) {
  return std::make_shared<CurlTransport>(std::move(proxies));
}

std::shared_ptr<Transport> DefaultTransport() {
  static const std::shared_ptr<Transport> t = NewCurlTransport(ProxySettings::FromEnvironment());
  return t;
}

}  // namespace ovmcp::http
