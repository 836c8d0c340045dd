/*
 * Finds the CA certificates to verify TLS with, from environment variables read through a
 * caller-supplied lookup. Outside Windows, CURL_CA_BUNDLE is taken before SSL_CERT_FILE, and the
 * named file must be readable and contain a PEM certificate marker. SSL_CERT_DIR must name a
 * directory. The first problem found becomes an error that names the variable. On Windows no
 * variable is read and the result is always empty.
 */
#include "platform/http/ca_roots.hpp"

#include "platform/sys/files.hpp"

namespace ovmcp::http {
// Schannel verifies with the system's store, so Windows reads none of these variables.
#ifndef _WIN32
namespace {

// Most bytes read from a named bundle file when it is checked.
constexpr std::size_t kMaxBundleBytes = 64 * 1024 * 1024;

// The variable's value, nothing when it is unset or empty.
std::optional<std::string> named(const std::function<std::optional<std::string>(std::string_view)>& lookup,
                                 std::string_view name) {
  auto value = lookup(name);
  // An empty value counts as unset, so an empty CURL_CA_BUNDLE falls through to SSL_CERT_FILE.
  if (!value || value->empty()) return std::nullopt;
  return value;
}

Result<void> checkFile(std::string_view variable, const std::string& path) {
  auto content = sys::ReadFileLimited(path, kMaxBundleBytes);
  if (!content) {
    return Fail(std::string(variable) + " names " + path + ", which cannot be read: " + content.error().message());
  }
  // Only looks for a BEGIN marker anywhere in the file; the certificates themselves are not parsed
  // here.
  if (content->find("-----BEGIN CERTIFICATE-----") == std::string::npos &&
      content->find("-----BEGIN TRUSTED CERTIFICATE-----") == std::string::npos) {
    return Fail(std::string(variable) + " names " + path + ", which holds no PEM certificate");
  }
  return {};
}

}  // namespace
#endif

Result<CARoots> CARoots::FromEnvironment(
    [[maybe_unused]] const std::function<std::optional<std::string>(std::string_view)>& lookup) {
  CARoots roots;
#ifndef _WIN32
  const char* fileVariable = "CURL_CA_BUNDLE";
  auto file = named(lookup, fileVariable);
  // `fileVariable` is reassigned so that any error names the variable whose value was actually
  // used.
  if (!file) file = named(lookup, fileVariable = "SSL_CERT_FILE");
  if (file) {
    // A bad file ends the call here, before SSL_CERT_DIR is looked at.
    if (auto ok = checkFile(fileVariable, *file); !ok) return Fail(ok.error());
    roots.file = *file;
  }
  if (auto dir = named(lookup, "SSL_CERT_DIR")) {
    // Only checks that the path is a directory; its contents are not read.
    auto info = sys::Stat(*dir);
    if (!info) return Fail("SSL_CERT_DIR names " + *dir + ", which cannot be read: " + info.error().message());
    if (!info->isDir) return Fail("SSL_CERT_DIR names " + *dir + ", which is not a directory");
    roots.dir = *dir;
  }
#endif
  return roots;
}

std::string CertificateHint() {
#ifdef _WIN32
  return "if your organisation inspects TLS with its own CA, add that CA to the Windows certificate store "
         "(Trusted Root Certification Authorities)";
#else
  return "if your organisation inspects TLS with its own CA, name a PEM file that holds it in SSL_CERT_FILE "
         "(or CURL_CA_BUNDLE), or a directory of hashed certificates in SSL_CERT_DIR";
#endif
}

}  // namespace ovmcp::http
