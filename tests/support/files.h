// Whole files read straight from the real file system, for tests that look
// at what a run left on disk (or at what a build made) past the platform.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace swaplin::testing {

// The bytes of a file; empty when it is missing or cannot be read.
std::string slurp(const std::filesystem::path& path);

// The bytes of a file, or none when it is missing or cannot be read (an
// empty file is there, with no bytes).
std::optional<std::string> slurpIfThere(const std::filesystem::path& path);

}  // namespace swaplin::testing
