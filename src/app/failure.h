// A failure as a value: why a step did not do what was asked, carried up to
// the one place that reports it. Every step that can fail returns an
// Expected<T> (or a Status) instead of showing a box or setting the exit code
// itself; the dialog's logic turns a failure into its box and the run's exit
// code through one table (reportFailure).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/app_state.h"
#include "platform/platform.h"

namespace swaplin {

struct Failure {
    ExitCode exitCode = ExitCode::Done;
    std::wstring message;          // the box's text
    std::uint32_t systemError = 0;  // the system's error code behind it; 0 when there is none
};

// A value, or the failure that took its place.
template <typename T>
class [[nodiscard]] Expected {
public:
    Expected(T value) : value_(std::move(value)) {}
    Expected(Failure failure) : failure_(std::move(failure)) {}

    explicit operator bool() const { return value_.has_value(); }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    const Failure& failure() const { return *failure_; }

private:
    std::optional<T> value_;
    std::optional<Failure> failure_;
};

// Success, or a failure.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Failure failure) : failure_(std::move(failure)) {}

    explicit operator bool() const { return !failure_.has_value(); }
    const Failure& failure() const { return *failure_; }

private:
    std::optional<Failure> failure_;
};

// The failure of a file the program could not write: "Unable to write ...",
// NotWritten.
Failure notWrittenFailure(const std::wstring& file, std::uint32_t systemError = 0);

// Shows the failure's box, titled and marked as its exit code has it: its
// text, and after it the system's message for its error code, if any. A
// run that is too old for its settings file is then sent to the web page.
void showFailure(Platform& platform, const Failure& failure);

// Shows the failure and makes its code the run's exit code, unless an
// earlier failure set one.
void reportFailure(Platform& platform, AppState& state, const Failure& failure);

}  // namespace swaplin
