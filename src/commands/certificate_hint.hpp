#pragma once
// login and status say, after a certificate that could not be verified, how an organisation's
// own CA is made known.
#include "platform/text/error.hpp"

namespace ovmcp::commands {

// e with the hint after it when it is a certificate failure; e unchanged otherwise.
Error withCertificateHint(Error e);

}  // namespace ovmcp::commands
