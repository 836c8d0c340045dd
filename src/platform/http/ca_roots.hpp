#pragma once
// The CA certificates TLS connections are verified with. A libcurl built on OpenSSL keeps its
// own list, so an organisation's CA (a TLS-inspecting proxy's, say) is named the way OpenSSL's
// tools and curl take it: SSL_CERT_FILE and SSL_CERT_DIR, and CURL_CA_BUNDLE, which is taken
// before SSL_CERT_FILE. Windows (Schannel) verifies against the system's certificate store, so
// there these variables play no part.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/error.hpp"

namespace ovmcp::http {

// The kind of the errors of a certificate that could not be verified.
inline constexpr const char* kCertificate = "http.certificate";

struct CARoots {
  std::string file;  // a PEM bundle to verify with instead of the built-in one; "" for that
  std::string dir;   // a directory of hashed certificates, likewise

  // From the variables, each checked: a file that cannot be read or holds no PEM certificate,
  // or a directory that is none, is an error that names the variable. Empty variables count
  // as unset. Always empty where the system's store is used.
  static Result<CARoots> FromEnvironment(const std::function<std::optional<std::string>(std::string_view)>& lookup);
};

// What a failure to verify a certificate should add: how to make the organisation's CA known.
std::string CertificateHint();

}  // namespace ovmcp::http
