// The layers of the program, kept: every `#include "folder/..."` under src/
// points to its own folder or to one the table allows. The order is
// platform, app, client, catalogue, apply and install (side by side), the
// previews, ui, and the Windows shell on top; the two platform layers stand
// beside each other on the boundary and see nothing above it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace swaplin::testing {
namespace {

namespace fs = std::filesystem;

const std::map<std::string, std::set<std::string>> kAllowedEdges = {
    {"platform", {}},
    {"platform/host", {"platform"}},
    {"platform/win32", {"platform"}},
    {"app", {"platform"}},
    {"client", {"platform", "app"}},
    {"catalogue", {"platform", "app", "client"}},
    {"apply", {"platform", "app", "client", "catalogue"}},
    {"install", {"platform", "app", "client", "catalogue"}},
    {"preview", {"platform", "app", "client", "catalogue", "install"}},
    {"ui", {"platform", "app", "client", "catalogue", "apply", "install", "preview"}},
    {"win32", {"platform", "platform/win32", "app", "client", "catalogue", "apply", "install", "preview", "ui"}},
};

struct Include {
    std::string file;  // below src/
    int line;
    std::string target;  // as written: "folder/name.h"
};

// The folder a file below src/ belongs to: its directory ("platform/host").
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::vector<Include> includesUnder(const fs::path& source) {
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            const std::string directive = "#include \"";
            const std::size_t at = text.find(directive);
            if (at == std::string::npos || text.find_first_not_of(" \t") != at) continue;
            const std::size_t end = text.find('"', at + directive.size());
            const std::string target = text.substr(at + directive.size(), end - at - directive.size());
            if (target.find('/') == std::string::npos) continue;  // a file of its own folder
            found.push_back(Include{fs::relative(entry.path(), source).generic_string(), line, target});
        }
    }
    return found;
}

// The violations among the includes, one line each: file, line, target.
std::vector<std::string> violations(const std::vector<Include>& includes) {
    std::vector<std::string> wrong;
    for (const Include& include : includes) {
        const std::string from = folderOf(include.file), to = folderOf(include.target);
        const auto allowed = kAllowedEdges.find(from);
        const bool fine = from == to || (allowed != kAllowedEdges.end() && allowed->second.count(to) != 0);
        if (!fine) wrong.push_back(include.file + ":" + std::to_string(include.line) + ": " + from + " may not include " +
                                   include.target);
    }
    return wrong;
}

TEST(Layering, EveryIncludeUnderSrcFollowsTheTable) {
    const fs::path source = fs::path(SWAPLIN_SOURCE_DIR) / "src";
    const std::vector<Include> includes = includesUnder(source);
    // The walk must have found the program, or the check proves nothing.
    ASSERT_GT(includes.size(), 100u);
    std::set<std::string> folders;
    for (const auto& entry : fs::recursive_directory_iterator(source))
        if (entry.is_regular_file()) folders.insert(folderOf(fs::relative(entry.path(), source).generic_string()));
    for (const auto& [folder, allowed] : kAllowedEdges) EXPECT_TRUE(folders.count(folder)) << folder << " has no file";
    for (const std::string& folder : folders) EXPECT_TRUE(kAllowedEdges.count(folder)) << folder << " is in no layer";
    const std::vector<std::string> wrong = violations(includes);
    std::string all;
    for (const std::string& line : wrong) all += line + "\n";
    EXPECT_TRUE(wrong.empty()) << all;
}

TEST(Layering, AnEdgeUpOrSidewaysIsNamedWithItsFileAndLine) {
    const std::vector<Include> includes = {
        {"client/profiles.h", 8, "catalogue/category_list.h"},  // up
        {"install/pack_install.cpp", 9, "apply/safe_replace.h"},  // sideways
        {"platform/host/host_files.cpp", 3, "app/text.h"},        // the boundary sees nothing above it
        {"catalogue/pack_scan.cpp", 4, "client/profiles.h"},      // down: fine
        {"ui/view.h", 12, "ui/controls.h"},                       // its own folder: fine
        {"preview/pane_content.h", 5, "ui/tooltips.h"},           // up from the previews
        {"install/pack_install.cpp", 7, "preview/picture_size.h"},  // up to the previews
        {"misc/odd.cpp", 1, "app/text.h"},                        // a folder in no layer
    };
    EXPECT_EQ(violations(includes),
              (std::vector<std::string>{
                  "client/profiles.h:8: client may not include catalogue/category_list.h",
                  "install/pack_install.cpp:9: install may not include apply/safe_replace.h",
                  "platform/host/host_files.cpp:3: platform/host may not include app/text.h",
                  "preview/pane_content.h:5: preview may not include ui/tooltips.h",
                  "install/pack_install.cpp:7: install may not include preview/picture_size.h",
                  "misc/odd.cpp:1: misc may not include app/text.h",
              }));
}

}  // namespace
}  // namespace swaplin::testing
