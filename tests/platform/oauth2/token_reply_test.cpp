/*
 * Table-driven checks of ParseTokenReply. Each case gives an HTTP status, a content type and a
 * body, and describe flattens the result into one string that is compared with the case's want.
 * The cases cover JSON and form bodies and the ways expires_in is read: numbers, text, null,
 * fractions, and values past the 2147483647-second cap. They also cover refusing control
 * characters, and turning error members and non-200 statuses into messages. Every case parses at
 * the fixed kNow, so an expiry prints as a whole number of seconds after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/oauth2/token.hpp"

namespace ovmcp::oauth2 {
namespace {

// A fixed clock passed to ParseTokenReply. describe subtracts it back out, so a reply with
// expires_in 3600 prints expires=3600 whatever the real time is.
const TimePoint kNow = std::chrono::system_clock::from_time_t(2000000000);

// One row of the table. name only labels the row in test output, through PrintTo.
struct ReplyCase {
  std::string name;
  // The test derives the reason text from this: " OK" for 200 and " Bad Request" for anything
  // else. That text then appears inside the non-200 messages.
  int status;
  std::string contentType;
  std::string body;
  // The expected flattened result, in the same shape that describe builds.
  std::string want;  // "token=<access> type=<type> expires=<seconds or none>", or "error: " + message
};

// gtest calls PrintTo to show a parameter; printing only the name keeps failure output short
// instead of dumping the body.
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

// An error yields its message. A token yields its access token, its type, and the seconds between
// Expiry and kNow, or "none" when Expiry is empty; an absent token_type prints as nothing after
// "type=".
std::string describe(const Result<Token>& t) {
  if (!t) return "error: " + t.error().message();
  const std::string expires =
      t->Expiry ? std::to_string(std::chrono::duration_cast<std::chrono::seconds>(*t->Expiry - kNow).count()) : "none";
  return "token=" + t->AccessToken + " type=" + t->TokenType + " expires=" + expires;
}

// Parameterised over ReplyCase, so each row runs as its own test named after the row.
class TokenReplies : public testing::TestWithParam<ReplyCase> {};

TEST_P(TokenReplies, AreReadOrRefusedWithTheirMessage) {
  const auto& c = GetParam();
  // Any status other than 200 gets " Bad Request", which is why the 500 row expects "500 Bad
  // Request".
  const std::string statusText = std::to_string(c.status) + (c.status == 200 ? " OK" : " Bad Request");
  EXPECT_EQ(describe(ParseTokenReply(c.status, statusText, c.contentType, c.body, kNow)), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    OAuth2, TokenReplies,
    testing::Values(
        ReplyCase{"json", 200, "application/json", R"({"access_token":"t","token_type":"bearer","expires_in":3600})",
                  "token=t type=bearer expires=3600"},
        ReplyCase{"no content type is json", 200, "", R"({"access_token":"t"})", "token=t type= expires=none"},
        ReplyCase{"expires_in zero", 200, "application/json", R"({"access_token":"t","expires_in":0})",
                  "token=t type= expires=none"},
        ReplyCase{"expires_in string", 200, "application/json; charset=utf-8",
                  R"({"access_token":"t","expires_in":"120"})", "token=t type= expires=120"},
        ReplyCase{"expires_in capped", 200, "application/json", R"({"access_token":"t","expires_in":99999999999})",
                  "token=t type= expires=2147483647"},
        ReplyCase{"expires_in beyond any integer", 200, "application/json",
                  R"({"access_token":"t","expires_in":99999999999999999999})", "token=t type= expires=2147483647"},
        ReplyCase{"expires_in 2^64-1", 200, "application/json",
                  R"({"access_token":"t","expires_in":18446744073709551615})", "token=t type= expires=2147483647"},
        ReplyCase{"expires_in 1e300", 200, "application/json", R"({"access_token":"t","expires_in":1e300})",
                  "token=t type= expires=2147483647"},
        ReplyCase{"expires_in 1e30 as text", 200, "application/json", R"({"access_token":"t","expires_in":"1e30"})",
                  "token=t type= expires=2147483647"},
        ReplyCase{"expires_in beyond any double as text", 200, "application/json",
                  R"({"access_token":"t","expires_in":"1e400"})", "token=t type= expires=2147483647"},
        ReplyCase{"expires_in rounding to whole", 200, "application/json",
                  R"({"access_token":"t","expires_in":120.00000000000000001})", "token=t type= expires=120"},
        ReplyCase{"expires_in rounding to whole as text", 200, "application/json",
                  R"({"access_token":"t","expires_in":"120.00000000000000001"})", "token=t type= expires=120"},
        ReplyCase{"expires_in tiny fraction as text", 200, "application/json",
                  R"({"access_token":"t","expires_in":"120.000000000001"})",
                  "error: oauth2: cannot parse json: expires_in is not a whole number of seconds"},
        ReplyCase{"form beyond any double", 200, "text/plain", "access_token=t&expires_in=1e400",
                  "token=t type= expires=2147483647"},
        ReplyCase{"expires_in huge text", 200, "application/json",
                  R"({"access_token":"t","expires_in":"99999999999999999999"})", "token=t type= expires=2147483647"},
        ReplyCase{"expires_in 6e1", 200, "application/json", R"({"access_token":"t","expires_in":6e1})",
                  "token=t type= expires=60"},
        ReplyCase{"form beyond any integer", 200, "text/plain", "access_token=t&expires_in=99999999999999999999",
                  "token=t type= expires=2147483647"},
        ReplyCase{"access token with a line break", 200, "application/json",
                  R"({"access_token":"t\r\nX-Injected: 1","expires_in":60})",
                  "error: oauth2: server response has a control character in access_token"},
        ReplyCase{"token type with a NUL", 200, "application/json",
                  R"({"access_token":"t","token_type":"Bearer\u0000"})",
                  "error: oauth2: server response has a control character in token_type"},
        ReplyCase{"form token with a line feed", 200, "text/plain", "access_token=t%0Ax",
                  "error: oauth2: server response has a control character in access_token"},
        ReplyCase{"expires_in null", 200, "application/json", R"({"access_token":"t","expires_in":null})",
                  "token=t type= expires=none"},
        ReplyCase{"expires_in fraction", 200, "application/json", R"({"access_token":"t","expires_in":1.5})",
                  "error: oauth2: cannot parse json: expires_in is not a whole number of seconds"},
        ReplyCase{"expires_in word", 200, "application/json", R"({"access_token":"t","expires_in":"soon"})",
                  "error: oauth2: cannot parse json: expires_in is not a whole number of seconds"},
        ReplyCase{"form", 200, "application/x-www-form-urlencoded",
                  "access_token=a%2Bb&token_type=MAC&expires_in=60&scope=x+y", "token=a+b type=MAC expires=60"},
        ReplyCase{"text/plain is form", 200, "Text/Plain", "access_token=t&expires_in=junk",
                  "token=t type= expires=none"},
        ReplyCase{"form capped", 200, "text/plain", "access_token=t&expires_in=99999999999",
                  "token=t type= expires=2147483647"},
        ReplyCase{"bad form", 200, "text/plain", "access_token=%zz",
                  "error: oauth2: cannot parse response: invalid URL escape in form reply"},
        ReplyCase{"garbage", 200, "application/json", "<html>",
                  "error: oauth2: cannot parse json: invalid JSON at offset 1"},
        ReplyCase{"not an object", 200, "application/json", "[1]",
                  "error: oauth2: cannot parse json: the reply is not a JSON object"},
        ReplyCase{"token not a string", 200, "application/json", R"({"access_token":5})",
                  "error: oauth2: cannot parse json: member access_token is not a string"},
        ReplyCase{"empty access token", 200, "application/json", R"({"access_token":"","expires_in":60})",
                  "error: oauth2: server response missing access_token"},
        ReplyCase{"error member with 200", 200, "application/json", R"({"access_token":"t","error":"invalid_client"})",
                  "error: oauth2: \"invalid_client\""},
        ReplyCase{"error with description and uri", 400, "application/json",
                  R"({"error":"invalid_client","error_description":"bad \"id\"","error_uri":"https://e/x"})",
                  "error: oauth2: \"invalid_client\" \"bad \\\"id\\\"\" \"https://e/x\""},
        ReplyCase{"form error", 401, "application/x-www-form-urlencoded", "error=access_denied&error_uri=u",
                  "error: oauth2: \"access_denied\" \"u\""},
        ReplyCase{"status without error member", 500, "text/html", "<h1>down</h1>",
                  "error: oauth2: cannot fetch token: 500 Bad Request\nResponse: <h1>down</h1>"},
        ReplyCase{"status with bad form", 400, "text/plain", "%zz",
                  "error: oauth2: cannot fetch token: 400 Bad Request\nResponse: %zz"}));

}  // namespace
}  // namespace ovmcp::oauth2
