#pragma once

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <variant>

namespace support {

enum class ErrorKind {
  other,
  timed_out,  // a bounded operation overran its deadline
  os,         // reported by the operating system; code holds its error number
  network,    // an HTTP request could not resolve, connect, or finish in time
};

// An error is a message fit for the failure report; the shell never throws across modules.
struct Error {
  std::string message;
  ErrorKind kind = ErrorKind::other;
  int code = 0;
};

inline Error os_error(int code) {
  return Error{std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")",
               ErrorKind::os, code};
}

inline Error last_os_error() { return os_error(errno); }

template <class T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  T& value() { return std::get<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  T& operator*() { return value(); }
  T* operator->() { return &value(); }

  const Error& error() const { return std::get<Error>(state_); }

 private:
  std::variant<T, Error> state_;
};

template <>
class Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), ok_(false) {}

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const Error& error() const { return error_; }

 private:
  Error error_;
  bool ok_ = true;
};

}  // namespace support
