/*
 * Implements login: it gathers a client ID, secret and host from flags, prompts or the kv tool,
 * checks them, optionally proves them by fetching a token, and saves them under the chosen
 * profile. A Login object lives for one run, holding the invocation, the dependencies and the flag
 * values in loginFlags. run resolves ID, host and secret in that order. The ID prompt is refused
 * in stdin mode, and the host prompt is skipped in both stdin and kv modes. Prompts and progress
 * go to standard error, so standard output carries only the final result.
 */
#include <iostream>
#include <istream>
#include <ostream>
#include <string>

#include "commands/certificate_hint.hpp"
#include "commands/commands.hpp"
#include "commands/credential_deps.hpp"
#include "commands/profile_flag.hpp"
#include "credstore/store.hpp"
#include "platform/sys/console.hpp"
#include "platform/sys/process.hpp"
#include "platform/sys/standard_streams.hpp"
#include "platform/text/chars.hpp"
#include "platform/text/utf8.hpp"

namespace ovmcp::commands {
namespace {

// Bounds the token request made by verification; ScopedDeadline cancels its context when
// verifyCredentials returns.
constexpr std::chrono::seconds kVerifyTimeout{30};

struct loginFlags {
  std::string clientID;
  std::string clientSecret;
  std::string clientSecretKv;
  std::string host;
  bool allowLocalHTTP = false;
  bool clientSecretStdin = false;
  bool noVerify = false;
  // Records whether --client-secret-kv was given at all, so an empty reference is still routed to
  // readSecretFromKv and refused there.
  bool kvSet = false;
};

// Strips only trailing CR and LF, so "abc \r\n" becomes "abc " and keeps its space.
std::string trimLineEnd(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

class Login {
 public:
  Login(cli::Invocation& inv, const CredentialDeps& deps) : inv_(inv), deps_(deps) {}

  Result<void> run() {
    // A bad profile name is a mistake in the command line: refused before any prompt or read.
    auto profile = chosenProfile(inv_, deps_.lookupEnv);
    if (!profile) return Fail(profile.error());
    profile_ = std::move(profile->Name);
    f_.clientID = inv_.String("client-id");
    f_.clientSecretKv = inv_.String("client-secret-kv");
    f_.host = inv_.String("host");
    f_.allowLocalHTTP = inv_.Bool("allow-local-http");
    f_.clientSecretStdin = inv_.Bool("client-secret-stdin");
    f_.noVerify = inv_.Bool("no-verify");
    f_.kvSet = inv_.Has("client-secret-kv");

    // Checked before any resolving, so neither secret source is read when both are named.
    if (f_.clientSecretStdin && f_.kvSet) {
      return Fail("--client-secret-stdin and --client-secret-kv are mutually exclusive");
    }
    if (auto ok = resolveClientID(); !ok) return ok;
    resolveHost();
    if (auto ok = resolveSecret(); !ok) return ok;
    // A blank ID prompt or an empty stdin line reaches this check rather than the store.
    if (f_.clientID.empty() || f_.clientSecret.empty()) return Fail("client id and secret are required");
    // The stored record is JSON, which would keep U+FFFD in place of a bad byte: what was
    // verified would not be what was saved.
    if (!utf8::Valid(f_.clientID)) return Fail("client id is not valid UTF-8");
    if (!utf8::Valid(f_.clientSecret)) return Fail("client secret is not valid UTF-8");
    return saveLogin();
  }

 private:
  Result<void> resolveClientID() {
    if (!f_.clientID.empty()) return {};
    if (f_.clientSecretStdin) return Fail("--client-id is required with --client-secret-stdin");
    // The ID comes from the command's input, so in --client-secret-kv mode it can still be
    // prompted for.
    f_.clientID = prompt("Client ID: ");
    return {};
  }

  void resolveHost() {
    if (!f_.host.empty()) return;
    const std::string defaultHost = credstore::ProductionHosts().front();
    // Non-interactive secret sources never prompt for the host; they take the first production
    // host.
    if (f_.clientSecretStdin || f_.kvSet) {
      f_.host = defaultHost;
      return;
    }
    f_.host = prompt("Host [" + defaultHost + "]: ");
    // A blank answer, or end of input, picks the default host.
    if (f_.host.empty()) f_.host = defaultHost;
  }

  Result<void> resolveSecret() {
    Result<std::string> secret = f_.clientSecretStdin ? readSecretFromStdin()
                                 : f_.kvSet           ? readSecretFromKv(f_.clientSecretKv)
                                                      : promptSecret("Client secret: ");
    if (!secret) return Fail(secret.error());
    f_.clientSecret = std::move(*secret);
    return {};
  }

  // One line of the command's input; end of input or a read error ends the line.
  std::string prompt(const std::string& label) {
    // Flushed so the label is visible before getline blocks.
    inv_.streams.err << label << std::flush;
    std::string line;
    std::getline(inv_.streams.in, line);
    return std::string(text::TrimSpace(line));
  }

  Result<std::string> promptSecret(const std::string& label) {
    inv_.streams.err << label << std::flush;
    auto line = deps_.readSecretLine();
    // The user's Enter was not echoed.
    inv_.streams.err << "\n" << std::flush;
    // The newline is written even when reading failed, so the error message starts on its own
    // line.
    if (!line) return Wrap("reading secret: ", line.error());
    return std::string(text::TrimSpace(*line));
  }

  // Reads byte by byte up to the first line break, so that whatever follows stays unread for
  // the next program that reads the same input.
  Result<std::string> readSecretFromStdin() {
    // Reading one char at a time leaves the rest of the input unread only if stdin is not buffered
    // ahead.
    sys::UnbufferStdin();
    std::istream& in = inv_.streams.in;
    // The readability check applies only to the process's real standard input; an injected stream,
    // as in tests, is read directly.
    if (&in == &std::cin) {
      if (auto readable = sys::CheckStdinReadable(); !readable) {
        return Wrap("reading client secret from stdin: ", readable.error());
      }
    }
    std::string line;
    // End of input before a newline still yields what was read, and only a bad stream is an error.
    // Empty input gives an empty secret, which run refuses later.
    for (char c; in.get(c) && c != '\n';) line += c;
    if (in.bad()) return Fail("reading client secret from stdin: input/output error");
    return trimLineEnd(std::move(line));
  }

  Result<std::string> readSecretFromKv(const std::string& reference) {
    if (reference.empty()) return Fail("--client-secret-kv requires a Kestrova item reference");
    auto path = sys::LookPath("kv");
    if (!path) return Fail("Kestrova CLI executable \"kv\" not found in PATH");
    // Standard error is captured so that nothing the tool prints reaches the user.
    auto output = sys::Run({.path = *path, .args = {"read", reference}}, inv_.ctx);
    if (!output) return Wrap("reading client secret with Kestrova CLI: ", output.error());
    // Only the trailing line break of the tool's output is removed. Output of just "\n" becomes
    // empty and is refused.
    auto secret = trimLineEnd(std::move(output->out));
    if (secret.empty()) return Fail("Kestrova CLI returned an empty client secret");
    return secret;
  }

  Result<void> saveLogin() {
    // Normalisation runs before verification, so the host that is verified and printed is the one
    // that is saved; --allow-local-http takes effect here.
    auto record = credstore::NormalizeCredentials({f_.clientID, f_.clientSecret, f_.host, false}, f_.allowLocalHTTP);
    if (!record) return Fail(record.error());
    if (!f_.noVerify) {
      inv_.streams.err << "Verifying credentials against " << record->Host << "...\n" << std::flush;
      if (auto ok = verifyCredentials(*record); !ok) {
        return Wrap("credential verification failed (use --no-verify to skip): ", ok.error());
      }
    }
    // Reached only after verification passed or was skipped; a save error is returned unchanged.
    if (auto ok = credstore::Save(*deps_.keyring, *record, profile_); !ok) return ok;
    inv_.streams.out << "Saved credentials for " << record->Host << profileNote(profile_) << "\n";
    return {};
  }

  Result<void> verifyCredentials(const credstore::Credentials& record) {
    const ScopedDeadline deadline(inv_.ctx, kVerifyTimeout);
    auto source = auth::TokenSource(deadline.ctx, record, deps_.auth);
    if (!source) return Fail(source.error());
    // The token itself is not needed; getting one proves the pair.
    if (auto token = (*source)->GetToken(); !token) {
      return Fail(withCertificateHint(Error::Wrap("could not obtain a token: ", token.error())));
    }
    return {};
  }

  cli::Invocation& inv_;
  // inv_ and deps_ are references, so a Login must not outlive the invocation or the deps the
  // command's action captured.
  const CredentialDeps& deps_;
  loginFlags f_;
  std::string profile_;
};

}  // namespace

cli::Command loginCmd(CredentialDeps deps) {
  cli::Command c;
  c.use = "login";
  c.shortHelp = "Store Varnetis API client credentials in the OS keychain";
  c.longHelp =
      "Store the client_id, client_secret and host for a Varnetis API client.\nHost is the API root, one of: " +
      credstore::ProductionHostList() +
      ". Local HTTP hosts require --allow-local-http.\nCredentials are verified by minting a token before "
      "they are saved; pass --no-verify to skip this.";
  // The profile flag's completion reads the same keyring pointer the command saves to.
  c.flags = {
      cli::Flag::Text("client-id", "OAuth client ID"),
      cli::Flag::Switch("client-secret-stdin", "Read the OAuth client secret from one line of stdin"),
      cli::Flag::Text("client-secret-kv", "Read the OAuth client secret from a Kestrova CLI item reference"),
      cli::Flag::Text("host", "API host, one of: " + credstore::ProductionHostList()),
      cli::Flag::Switch("allow-local-http", "Allow http://localhost or loopback hosts for local development"),
      cli::Flag::Switch("no-verify", "Skip minting a token to verify the credentials before saving"),
      profileFlag("Save them as this named profile, beside the default credentials and other profiles",
                  [store = deps.keyring] { return store; }),
  };
  c.environment = {profileVariable()};
  // The lambda owns the deps, and each run constructs a Login that borrows them for the call's
  // duration.
  c.action = [deps = std::move(deps)](cli::Invocation& inv) { return Login(inv, deps).run(); };
  return c;
}

cli::Command loginCmd() { return loginCmd(DefaultCredentialDeps()); }

}  // namespace ovmcp::commands
