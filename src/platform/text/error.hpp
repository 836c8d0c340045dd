#pragma once
// Errors are values. An Error carries its message and, when it wraps another error, that
// cause, so that callers can still ask what the underlying failure was (Is) while users see
// one line such as "reading from keychain: no such item".
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace ovmcp {

class Error {
 public:
  explicit Error(std::string message, std::string kind = {}) : message_(std::move(message)), kind_(std::move(kind)) {}

  // An error whose text is `message` (which already contains the cause's text where the
  // format put it) and that keeps `cause` for Is().
  Error(std::string message, Error cause)
      : message_(std::move(message)), cause_(std::make_shared<Error>(std::move(cause))) {}

  // "prefix" + cause's message, the usual "doing x: %w" form.
  static Error Wrap(std::string_view prefix, Error cause) {
    std::string text(prefix);
    text += cause.message();
    return Error(std::move(text), std::move(cause));
  }

  const std::string& message() const { return message_; }
  const std::string& kind() const { return kind_; }
  const Error* cause() const { return cause_.get(); }

  // True when this error or any error it wraps has the given kind.
  bool Is(std::string_view kind) const {
    for (const Error* e = this; e != nullptr; e = e->cause()) {
      if (!e->kind_.empty() && e->kind_ == kind) return true;
    }
    return false;
  }

 private:
  std::string message_;
  std::string kind_;
  std::shared_ptr<const Error> cause_;
};

// A value or the Error that stopped it. [[nodiscard]]: a result that is dropped is an error
// that nobody sees, so the compiler reports it.
template <typename T = void>
class [[nodiscard]] Result : public std::expected<T, Error> {
 public:
  using std::expected<T, Error>::expected;
  Result() = default;
  Result(const std::expected<T, Error>& e) : std::expected<T, Error>(e) {}
  Result(std::expected<T, Error>&& e) : std::expected<T, Error>(std::move(e)) {}
};

inline std::unexpected<Error> Fail(std::string message, std::string kind = {}) {
  return std::unexpected<Error>(Error(std::move(message), std::move(kind)));
}
inline std::unexpected<Error> Fail(Error e) { return std::unexpected<Error>(std::move(e)); }
inline std::unexpected<Error> Wrap(std::string_view prefix, Error cause) {
  return std::unexpected<Error>(Error::Wrap(prefix, std::move(cause)));
}

}  // namespace ovmcp
