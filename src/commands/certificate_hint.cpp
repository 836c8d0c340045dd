/*
 * Appends the CA-roots hint to certificate errors and keeps the original as the cause; other
 * errors pass through unchanged.
 */
#include "commands/certificate_hint.hpp"

#include "platform/http/ca_roots.hpp"

namespace ovmcp::commands {

Error withCertificateHint(Error e) {
  if (!e.Is(http::kCertificate)) return e;
  std::string text = e.message() + "\nhint: " + http::CertificateHint();
  return Error(std::move(text), std::move(e));
}

}  // namespace ovmcp::commands
