#include "support/files.h"

#include <fstream>
#include <sstream>

namespace swaplin::testing {

std::optional<std::string> slurpIfThere(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string slurp(const std::filesystem::path& path) { return slurpIfThere(path).value_or(std::string()); }

}  // namespace swaplin::testing
