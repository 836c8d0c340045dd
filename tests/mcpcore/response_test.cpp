// How a response becomes the tool result.
#include <gtest/gtest.h>

#include <cstring>

#include "mcpcore/response.hpp"

namespace ovmcp::mcpcore {
namespace {

// An in-memory body that hands out s_ in chunks of at most n bytes and returns 0 once all of it
// has been read. With failAtEnd it returns a failure at that point instead, which stands in for a
// connection that drops after part of the body arrived.
class StringBody final : public http::Body {
 public:
  explicit StringBody(std::string s, bool failAtEnd = false) : s_(std::move(s)), failAtEnd_(failAtEnd) {}
  Result<std::size_t> Read(char* buf, std::size_t n) override {
    // The failure comes only after every byte has been read, so the reader sees "partial" before
    // the error.
    if (pos_ == s_.size() && failAtEnd_) return Fail("connection reset by peer");
    const std::size_t k = std::min(n, s_.size() - pos_);
    std::memcpy(buf, s_.data() + pos_, k);
    pos_ += k;
    return k;
  }
  // Tells how many bytes a reader actually pulled. The limit test uses it to show that reading
  // stops early.
  std::size_t consumed() const { return pos_; }

 private:
  std::string s_;
  std::size_t pos_ = 0;
  bool failAtEnd_;
};

// The response owns the StringBody through a unique_ptr, so the tests reach it by casting
// *resp.body.
http::Response response(int status, std::string body, bool failAtEnd = false) {
  http::Response r;
  r.status = status;
  r.body = std::make_unique<StringBody>(std::move(body), failAtEnd);
  return r;
}

// A body of exactly kSuccessBodyLimit bytes passes whole, and one more byte gives an error naming
// 4194304. Raw bytes that are not UTF-8 pass through unchanged. Every status outside 2xx, 304 and
// 199 included, becomes "METHOD path -> status: body". A 70000-byte error body keeps 65536 bytes
// followed by a note.
TEST(HandleResponse, ShapesEveryStatusAndSize) {
  const std::string fourMiB(kSuccessBodyLimit, 'a');
  const std::string big404(70000, 'e');
  struct Case {
    int status;
    std::string body;
    std::string method, path;
    bool isError;
    std::string text;
  } cases[] = {
      {200, R"({"results":[]})", "GET", "/api/apps/v1", false, R"({"results":[]})"},
      {204, "", "DELETE", "/api/assets/v1/42", false, ""},
      {201, "not json <at all>", "POST", "/api/apps/v1", false, "not json <at all>"},
      {200, fourMiB, "GET", "/api/apps/v1", false, fourMiB},
      {200, fourMiB + "b", "GET", "/api/apps/v1", true,
       "GET /api/apps/v1 -> 200: response body exceeded 4194304 byte limit"},
      {200, "\xff\xfe raw", "GET", "/api/apps/v1", false, "\xff\xfe raw"},
      {404, R"({"error":"not found"})", "DELETE", "/api/assets/v1/42", true,
       R"(DELETE /api/assets/v1/42 -> 404: {"error":"not found"})"},
      {404, big404, "GET", "/api/assets/v1/a b", true,
       "GET /api/assets/v1/a b -> 404: " + std::string(65536, 'e') + "\n[response body truncated after 65536 bytes]"},
      {500, "", "GET", "/api/apps/v1", true, "GET /api/apps/v1 -> 500: "},
      {304, R"({"useful":true})", "GET", "/api/apps/v1", true, R"(GET /api/apps/v1 -> 304: {"useful":true})"},
      {199, "", "GET", "/x", true, "GET /x -> 199: "},
  };
  for (auto& c : cases) {
    auto resp = response(c.status, c.body);
    const auto result = handleResponse(c.method, c.path, resp);
    EXPECT_EQ(result.isError, c.isError) << c.status;
    EXPECT_EQ(result.text, c.text) << c.status << " " << c.body.size();
  }
}

// Reading stops at limit + 1 bytes: that one extra byte is enough to tell the body is too long, so
// a body of twice the limit is never read in full. errorResult does the same with kErrorBodyLimit.
TEST(HandleResponse, ReadsAtMostOneByteBeyondTheLimit) {
  auto resp = response(200, std::string(2 * kSuccessBodyLimit, 'a'));
  handleResponse("GET", "/api/audit/v1/logs", resp);
  EXPECT_EQ(static_cast<StringBody&>(*resp.body).consumed(), kSuccessBodyLimit + 1);

  auto err = response(500, std::string(2 * kErrorBodyLimit, 'e'));
  errorResult("GET", "/x", err);
  EXPECT_EQ(static_cast<StringBody&>(*err.body).consumed(), kErrorBodyLimit + 1);
}

// A read failure after partial data replaces the text. On a 2xx response the text says "reading
// response failed"; on 502 it is an error saying "reading error response failed".
TEST(HandleResponse, ReportsBodyReadFailures) {
  auto ok = response(200, "partial", true);
  EXPECT_EQ(handleResponse("GET", "/x", ok).text, "reading response failed: connection reset by peer");
  auto bad = response(502, "partial", true);
  const auto r = handleResponse("GET", "/x", bad);
  EXPECT_TRUE(r.isError);
  EXPECT_EQ(r.text, "reading error response failed: connection reset by peer");
}

}  // namespace
}  // namespace ovmcp::mcpcore
