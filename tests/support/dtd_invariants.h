// What every rewrite of the client's DTD must keep, checked on the bytes
// before and after, whatever they hold: used by the property test of the
// rewrite and by the fuzz target.
//
// - every comment, entity declaration and parameter-entity reference of the
//   old file that does not belong to a switched row is in the new file,
//   unchanged (line ends aside);
// - every declaration of a switched row's entity in the new file names the
//   row's selected pack (or, for the icons, the default pack when the old
//   file declared none);
// - the new file has no comment closer outside a comment and no unclosed
//   comment that the old one did not have.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace swaplin::testing {

// The relative path ("/stixe/plugins/Smileys") of each switched row; none
// for a row that the rewrite leaves as it is.
struct DtdSwitch {
    std::optional<std::string> emoticons;
    std::optional<std::string> sounds;
    std::optional<std::string> icons;
    std::optional<std::string> interface;
};

// What broke, one text per fault; empty when the rewrite kept everything.
std::vector<std::string> checkDtdRewrite(const std::string& before, const std::string& after,
                                         const DtdSwitch& switched);

// A DTD that mixes the switched declarations and their loaders with other
// declarations, one-line and multi-line comments, references, long lines,
// all three line ends and stray bytes; the same seed gives the same file.
std::string generateDtd(std::uint64_t seed);

}  // namespace swaplin::testing
