#pragma once
// The environment variables that stand for a stored record (environment.hpp reads them; the
// store names the first two when it cannot be reached).

namespace ovmcp::credstore {

inline constexpr const char* kEnvClientID = "OVMCP_CLIENT_ID";
inline constexpr const char* kEnvClientSecret = "OVMCP_CLIENT_SECRET";
inline constexpr const char* kEnvHost = "OVMCP_HOST";
inline constexpr const char* kEnvAllowLocalHTTP = "OVMCP_ALLOW_LOCAL_HTTP";

}  // namespace ovmcp::credstore
