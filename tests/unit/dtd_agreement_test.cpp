// The window's current packs come from the entity reader and OK's changes
// from the rewrite: both must take the same declaration of an entity as the
// live one, or the window shows one pack as current while OK replaces the
// declaration of another. Where a comment ends is where they could part.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "app/text_file.h"
#include "apply/dtd_rewriter.h"
#include "catalogue/dtd_reader.h"
#include "support/host_fixture.h"

namespace swaplin::testing {
namespace {

std::string widened(const std::wstring& text) { return std::string(text.begin(), text.end()); }

class ReaderAndRewrite : public HostFixture {
protected:
    ReaderAndRewrite() {
        install(R"(
            pack emoticons|Smileys|Smileys\nEmoticons\n
            pack sounds|Birds|Birds\nsounds\n
            pack sounds|Chimes|Chimes\nsounds\n
            pack icons|Neon|Neon\n
            pack interface|Slim|Slim\n
        )");
        state.trillianDir = L"C:\\Trillian";
        state.clientVersion.mostSignificant = 2u << 16;
    }
    AppState state;
};

// A "--" inside a comment ends nothing: the declaration after it is still
// commented out. The window shows the pack of the live declaration, and OK
// without a change replaces that declaration by the same pack's lines.
TEST_F(ReaderAndRewrite, ADoubleHyphenInsideACommentEndsNothing) {
    const std::string chimes = "<!ENTITY Sounds SYSTEM \"../../stixe/plugins/Chimes/main.xml\">";
    const std::string birds = "<!ENTITY Sounds SYSTEM \"../../stixe/plugins/Birds/main.xml\">";
    const std::string birdsAsWritten = "\t" + birds + "\r\n";
    struct Case {
        const char* what;
        std::string dtd;
        std::string rewritten;
    } cases[] = {
        {"a one-line comment", "<!-- was -- " + chimes + " -->\n" + birds + "\n",
         "<!-- was -- " + chimes + " -->\r\n" + birdsAsWritten},
        {"the last line of a comment over several lines",
         "<!-- kept for later <!ENTITY Emoticons SYSTEM \"x\">\n-- " + chimes + " -->\n" + birds + "\n",
         "<!-- kept for later <!ENTITY Emoticons SYSTEM \"x\">\r\n-- " + chimes + " -->\r\n" + birdsAsWritten},
        {"a row of hyphens before the end, the live declaration after it",
         "<!-- ---- " + chimes + " ---- --> " + birds + "\n",
         "<!-- ---- " + chimes + " ---- --> \r\n" + birdsAsWritten},
    };
    for (const auto& c : cases) {
        writeFile(L"C:\\Trillian\\stixe\\trillian.dtd", c.dtd);
        const CurrentEntities current = readCurrentEntities(host.files, L"C:\\Trillian");
        EXPECT_EQ(current.sounds, L"../../stixe/plugins/Birds/main.xml") << c.what;
        // OK with the pack the window shows as current.
        SelectedPacks packs;
        packs.sounds = L"C:\\Trillian\\stixe\\plugins\\Birds";
        ASSERT_TRUE(rewriteClientDtd(platform, state, packs)) << c.what;
        EXPECT_EQ(readFile(L"C:\\Trillian\\stixe\\trillian.dtd"), c.rewritten) << c.what;
    }
}

// Generated DTDs whose comments the reader notices (each opens on a line that
// declares something after its "<!--"), with hyphens of every sort inside
// them: for each pack entity, the value the reader reports is that of a live
// declaration, and the rewrite replaces it, while keeping every commented-out
// one. Every declaration has a value of its own: "v" for live ones, "c" for
// commented-out ones.
struct GeneratedDtd {
    std::string text;
    std::map<std::string, std::set<std::string>> live;  // entity -> values
    std::set<std::string> commented;
};

GeneratedDtd generateCommentedDtd(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    static const char* const kNames[] = {"Emoticons", "Sounds", "ICONS", "INTERFACE", "Other"};
    // Never "-->", nor a "-" that could join the closer after it.
    static const char* const kHyphens[] = {"", "--", "- -", "old pack --", "->", "-- x --", "----", "-", "a-b"};
    static const char* const kLineEnds[] = {"\n", "\r\n"};
    GeneratedDtd dtd;
    int count = 0;
    auto declaration = [&](bool live) {
        const std::string name = kNames[pick(5)];
        const std::string value = (live ? "v" : "c") + std::to_string(++count);
        (live ? dtd.live[name] : dtd.commented).insert(value);
        return "<!ENTITY " + name + " SYSTEM \"" + value + "\">";
    };
    auto hyphens = [&] { return std::string(kHyphens[pick(9)]) + " "; };
    // What may follow a comment's end on its line: nothing, a live
    // declaration, or (after a comment over several lines) a one-line comment
    // enclosing a declaration. The reader heeds only the first "<!--" of a
    // line, so two comments on one line before a declaration are left out.
    auto tail = [&](bool commentToo) -> std::string {
        switch (pick(commentToo ? 3 : 2)) {
            case 0: return "";
            case 1: return " " + declaration(true);
            default: return " <!-- " + hyphens() + declaration(false) + " " + hyphens() + "-->";
        }
    };
    const std::size_t lines = 1 + pick(12);
    for (std::size_t line = 0; line < lines; ++line) {
        switch (pick(4)) {
            case 0: dtd.text += declaration(true); break;
            case 1:  // a one-line comment enclosing a declaration, or before one
                if (pick(2) == 0)
                    dtd.text += "<!-- " + hyphens() + declaration(false) + " " + hyphens() + "-->" + tail(false);
                else
                    dtd.text += "<!-- " + hyphens() + "--> " + declaration(true);
                break;
            default: {  // a comment over several lines
                dtd.text += "<!-- " + hyphens() + declaration(false) + " " + hyphens();
                for (std::size_t middle = pick(3); middle > 0; --middle) {
                    dtd.text += kLineEnds[pick(2)] + hyphens();
                    if (pick(2) == 0) dtd.text += declaration(false) + " " + hyphens();
                }
                dtd.text += kLineEnds[pick(2)] + hyphens();
                if (pick(2) == 0) dtd.text += declaration(false) + " " + hyphens();
                dtd.text += "-->" + tail(true);
                break;
            }
        }
        dtd.text += kLineEnds[pick(2)];
    }
    return dtd;
}

TEST_F(ReaderAndRewrite, TheDeclarationReadIsTheOneReplaced) {
    SelectedPacks packs;
    packs.emoticons = L"C:\\Trillian\\stixe\\plugins\\Smileys";
    packs.sounds = L"C:\\Trillian\\stixe\\plugins\\Chimes";
    packs.icons = L"C:\\Trillian\\stixe\\icons\\Neon";
    packs.interface = L"C:\\Trillian\\stixe\\interface\\Slim";
    const wchar_t* const kEntities[] = {L"INTERFACE", L"Emoticons", L"Sounds", L"ICONS"};
    int commentedDeclarationsSeen = 0;
    for (std::uint64_t seed = 1; seed <= 1000; ++seed) {
        const GeneratedDtd dtd = generateCommentedDtd(seed);
        commentedDeclarationsSeen += static_cast<int>(dtd.commented.size());
        const std::string rewritten = rebuildClientDtd(host.files, state, packs, dtd.text);
        // The lookups as the window's initialisation makes them, in its order.
        DtdEntityReader reader(TextFileReader::ofText(decodeClientDtd(dtd.text)));
        for (const wchar_t* entity : kEntities) {
            const std::string name = widened(entity);
            const std::string reported = widened(reader.readEntityValue(entity));
            const auto live = dtd.live.find(name);
            if (live == dtd.live.end()) {
                ASSERT_EQ(reported, "") << "seed " << seed << ", " << name << ":\n" << dtd.text;
                continue;
            }
            ASSERT_EQ(live->second.count(reported), 1u)
                << "seed " << seed << ", " << name << " read as \"" << reported << "\":\n" << dtd.text;
            ASSERT_EQ(rewritten.find("\"" + reported + "\""), std::string::npos)
                << "seed " << seed << ", " << name << " \"" << reported << "\" not replaced:\n" << dtd.text;
        }
        for (const std::string& value : dtd.commented)
            ASSERT_NE(rewritten.find("\"" + value + "\""), std::string::npos)
                << "seed " << seed << ": commented-out \"" << value << "\" lost:\n" << dtd.text;
    }
    EXPECT_GT(commentedDeclarationsSeen, 1000);
}

}  // namespace
}  // namespace swaplin::testing
