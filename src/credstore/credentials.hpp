#pragma once
// The one record the program keeps between runs, and the rules for its API host: the fixed
// production hosts over HTTPS without a port, or (only on request) a loopback host over HTTP
// for local development.
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/error.hpp"

namespace ovmcp::credstore {

struct Credentials {
  std::string ClientID;
  std::string ClientSecret;
  // Normalised: a bare production host name, or an "http://" loopback origin.
  std::string Host;
  bool AllowLocalHTTP = false;

  // "https://" + host for a production host, the origin itself for a local one; never ends in
  // "/". Fails when the host no longer passes the rules.
  Result<std::string> BaseURL() const;

  bool operator==(const Credentials&) const = default;
};

// The normalised host: the lower-case production host name alone, or "http://" + loopback
// host (+ ":" + port) when allowLocalHTTP is set.
Result<std::string> NormalizeHost(std::string_view host, bool allowLocalHTTP);

// The record with its host normalised and AllowLocalHTTP set to whether that host is local.
// The record's own AllowLocalHTTP plays no part; id and secret pass through untouched.
Result<Credentials> NormalizeCredentials(const Credentials& record, bool allowLocalHTTP);

// A fresh copy of the production hosts, in the order users see them; the first is the default.
std::vector<std::string> ProductionHosts();

// The production hosts joined by ", ", as messages and help texts show them.
std::string ProductionHostList();

// True when the host would be accepted as a local host if the opt-in were given.
bool isLegacyLocalHTTPHost(std::string_view host);

// "localhost", or an IPv4 / IPv6 literal of a loopback address. Names are never resolved.
bool isLoopbackHost(std::string_view host);

// The JSON form that is stored: compact, keys in field order, allow_local_http only when true.
std::string EncodeJSON(const Credentials& record);
// Reads that form back; unknown keys are ignored, missing ones leave the field empty. Error
// messages name the fault, never the bytes of the record.
Result<Credentials> DecodeJSON(std::string_view text);

}  // namespace ovmcp::credstore
