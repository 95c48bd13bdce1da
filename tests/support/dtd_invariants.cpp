#include "support/dtd_invariants.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <random>

namespace swaplin::testing {
namespace {

constexpr std::size_t npos = std::string::npos;

// Line ends as one '\n': carriage returns before a line feed belong to it,
// any other carriage return is a line end of its own.
std::string normaliseLineEnds(const std::string& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') {
            text += bytes[i];
            continue;
        }
        std::size_t next = i;
        while (next < bytes.size() && bytes[next] == '\r') ++next;
        if (next < bytes.size() && bytes[next] == '\n') {
            i = next - 1;
            continue;
        }
        text += '\n';
    }
    return text;
}

bool isSpace(char c) { return c == ' ' || (c >= 9 && c <= 13); }

bool isNameChar(char c) {
    auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '-' || c == '.' || c == ':' || u > 0x7F;
}

struct Markup {
    enum Kind { Comment, Declaration, Reference } kind;
    std::string text;
    std::string name;
    bool parameter = false;
    std::size_t position = 0;
};

struct Scan {
    std::vector<Markup> items;
    int strayClosers = 0;  // "-->" outside any comment
    bool unclosedComment = false;
};

// The declaration starting at `at`: one past its ">", or npos when a "<"
// or the end comes first, or a line ends inside a quoted value.
std::size_t declarationEnd(const std::string& t, std::size_t at) {
    char quote = 0;
    for (std::size_t i = at + 8; i < t.size(); ++i) {
        char c = t[i];
        if (quote) {
            if (c == quote) quote = 0;
            else if (c == '\n') return npos;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        } else if (c == '<') {
            return npos;
        }
    }
    return npos;
}

void nameOf(Markup& m) {
    const std::string& t = m.text;
    std::size_t i = 8;
    if (i >= t.size() || !isSpace(t[i])) return;
    while (i < t.size() && isSpace(t[i])) ++i;
    if (i + 1 < t.size() && t[i] == '%' && isSpace(t[i + 1])) {
        m.parameter = true;
        for (++i; i < t.size() && isSpace(t[i]);) ++i;
    }
    std::size_t start = i;
    while (i < t.size() && !isSpace(t[i]) && t[i] != '"' && t[i] != '\'' && t[i] != '>' && t[i] != '<') ++i;
    m.name = t.substr(start, i - start);
}

Scan scan(const std::string& t) {
    Scan result;
    for (std::size_t i = 0; i < t.size();) {
        if (t.compare(i, 4, "<!--") == 0) {
            std::size_t close = t.find("-->", i + 4);
            if (close == npos) result.unclosedComment = true;
            std::size_t end = close == npos ? t.size() : close + 3;
            result.items.push_back({Markup::Comment, t.substr(i, end - i), "", false, i});
            i = end;
        } else if (std::size_t end; t.compare(i, 8, "<!ENTITY") == 0 && (end = declarationEnd(t, i)) != npos) {
            Markup m{Markup::Declaration, t.substr(i, end - i), "", false, i};
            nameOf(m);
            result.items.push_back(m);
            i = end;
        } else if (t[i] == '%') {
            std::size_t j = i + 1;
            while (j < t.size() && isNameChar(t[j])) ++j;
            if (j > i + 1 && j < t.size() && t[j] == ';') {
                result.items.push_back({Markup::Reference, t.substr(i, j + 1 - i), t.substr(i + 1, j - i - 1), true, i});
                i = j + 1;
            } else {
                ++i;
            }
        } else {
            if (t.compare(i, 3, "-->") == 0) ++result.strayClosers;
            ++i;
        }
    }
    return result;
}

enum Row { Emoticons, Sounds, Icons, Interface, None };

struct Role {
    Row row = None;
    bool main = false;
    const char* valueSuffix = "";  // of a main entity's value after the pack path
};

Role roleOf(const Markup& m) {
    struct Entry {
        const char* name;
        bool parameter;
        Row row;
        bool main;
        const char* suffix;
    };
    static const Entry kEntities[] = {
        {"Emoticons", false, Emoticons, true, "/main.xml"},
        {"Sounds", false, Sounds, true, "/main.xml"},
        {"ICONS", false, Icons, true, "/main.xml"},
        {"INTERFACE", false, Interface, true, "/main.xml"},
        {"InterfaceMain", true, Interface, true, "/main.dtd"},
        {"ISt", true, Interface, true, "/settings.ini"},
        {"stixeEMOTEdtd", true, Emoticons, false, ""},
        {"stixeSOUNDdtd", true, Sounds, false, ""},
        {"stixeICONdtd", true, Icons, false, ""},
        {"stixeICONdtddefault", true, Icons, false, ""},
    };
    if (m.kind == Markup::Comment) return {};
    for (const Entry& e : kEntities) {
        if (m.name != e.name || m.parameter != e.parameter) continue;
        if (m.kind == Markup::Reference && e.main) return {};
        return {e.row, e.main, e.suffix};
    }
    return {};
}

// The text between the first pair of double quotes.
std::string valueOf(const std::string& declaration) {
    std::size_t open = declaration.find('"');
    if (open == npos) return {};
    std::size_t close = declaration.find('"', open + 1);
    return close == npos ? std::string() : declaration.substr(open + 1, close - open - 1);
}

std::string describe(const Markup& m) {
    std::string text = m.text.size() > 120 ? m.text.substr(0, 120) + "..." : m.text;
    return text;
}

}  // namespace

std::vector<std::string> checkDtdRewrite(const std::string& before, const std::string& after,
                                         const DtdSwitch& switched) {
    const std::optional<std::string>* rows[] = {&switched.emoticons, &switched.sounds, &switched.icons,
                                                &switched.interface};
    auto isSwitched = [&](Row row) { return row != None && rows[row]->has_value(); };
    const Scan old = scan(normaliseLineEnds(before));
    const Scan now = scan(normaliseLineEnds(after));
    std::vector<std::string> faults;

    std::map<std::pair<int, std::string>, int> present;
    for (const Markup& m : now.items) ++present[{m.kind, m.text}];
    bool declaredIcons = false;
    for (const Markup& m : old.items) {
        const Role role = roleOf(m);
        if (m.kind == Markup::Declaration && role.row == Icons && role.main) declaredIcons = true;
        if (isSwitched(role.row)) continue;
        // The rewrite's own comment after a loader, and the client's header
        // comment, which becomes the program's.
        if (m.kind == Markup::Comment && (m.text == "<!-- like stixeICONdtd below -->" ||
                                          (m.text.find('\n') == npos &&
                                           m.text.find("Generated via Trillian Pro.") != npos)))
            continue;
        auto found = present.find({m.kind, m.text});
        if (found == present.end() || found->second == 0)
            faults.push_back("lost or changed: " + describe(m));
        else
            --found->second;
    }

    for (const Markup& m : now.items) {
        const Role role = roleOf(m);
        if (m.kind != Markup::Declaration || !isSwitched(role.row)) continue;
        const std::string pack = "../.." + **rows[role.row];
        const std::string value = valueOf(m.text);
        bool good;
        if (role.main)
            good = value == pack + role.valueSuffix ||
                   (role.row == Icons && !declaredIcons && value == "../../stixe/icons/Default/main.xml");
        else if (m.name == "stixeICONdtddefault")
            good = value == "../../stixe/elements/IconpackEntities.dtd";
        else
            good = value.compare(0, pack.size() + 1, pack + "/") == 0;
        if (!good) faults.push_back("names another pack: " + describe(m));
    }

    if (now.strayClosers > old.strayClosers) faults.push_back("a comment closer outside any comment");
    if (now.unclosedComment && !old.unclosedComment) faults.push_back("a comment left open");
    return faults;
}

std::string generateDtd(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    static const char* const kPaths[] = {"../../stixe/plugins/Old/main.xml", "../../stixe/icons/Emoticons/main.xml",
                                         "../../stixe/interface/Sounds/main.xml", "x", "../../ICONS/INTERFACE"};
    static const char* const kSwitched[] = {"<!ENTITY Emoticons SYSTEM \"%s\">", "<!ENTITY Sounds SYSTEM \"%s\">",
                                            "<!ENTITY ICONS SYSTEM \"%s\">", "<!ENTITY INTERFACE SYSTEM \"%s\">",
                                            "<!ENTITY % InterfaceMain SYSTEM \"%s\">",
                                            "<!ENTITY % ISt\tSYSTEM '%s'>",
                                            "\t<!ENTITY ICONS\t\t\tSYSTEM\t\"%s\">"};
    static const char* const kLoaders[] = {
        "<!ENTITY % stixeICONdtd SYSTEM \"%s\">", "%stixeICONdtd;",
        "<!ENTITY % stixeICONdtddefault SYSTEM \"%s\">%stixeICONdtddefault;",
        "\t<!ENTITY % stixeEMOTEdtd SYSTEM \"%s\">%stixeEMOTEdtd; <!-- like stixeICONdtd below -->",
        "<!ENTITY % stixeSOUNDdtd SYSTEM \"%s\">%stixeSOUNDdtd; <!-- like stixeICONdtd below -->"};
    static const char* const kOthers[] = {"<!ENTITY Other SYSTEM \"%s\">", "<!ENTITY % element SYSTEM \"%s\">%element;",
                                          "<!ENTITY SoundsExtra \"%s\">", "<!ENTITY % Sounds \"%s\">",
                                          "<!ENTITY ICONSx '%s'>", "<!ELEMENT x ANY>", "<?xml version=\"1.0\"?>",
                                          "%element;", "<!ENTITY Caf\xe9 \"caf\xe9 > %s\">"};
    static const char* const kComments[] = {"<!-- a comment -->", "<!-- Generated via Trillian Pro. -->",
                                            "<!-- <!ENTITY Sounds SYSTEM \"%s\"> -->", "<!-- stixeICONdtd -->",
                                            "<!-- ICONS Emoticons Sounds INTERFACE -->"};
    static const char* const kLineEnds[] = {"\n", "\r\n", "\r"};
    static const char kStray[] = {'\x1A', '\xE9', '\0', '>', '"', '\'', '-', 'x', ' ', '\t', '\xFF', '%', ';'};

    auto fill = [&](const char* format) {
        std::string text = format, path = kPaths[pick(5)];
        std::size_t at = text.find("%s");
        if (at != npos) text.replace(at, 2, path);
        return text;
    };
    std::string dtd;
    const std::size_t lines = 1 + pick(40);
    for (std::size_t line = 0; line < lines; ++line) {
        const std::size_t items = 1 + pick(3);
        for (std::size_t item = 0; item < items; ++item) {
            switch (pick(9)) {
                case 0: case 1: dtd += fill(kSwitched[pick(7)]); break;
                case 2: dtd += fill(kLoaders[pick(5)]); break;
                case 3: case 4: dtd += fill(kOthers[pick(9)]); break;
                case 5: dtd += fill(kComments[pick(5)]); break;
                case 6:  // a comment over several lines, perhaps enclosing declarations
                    dtd += "<!-- begins" + std::string(kLineEnds[pick(3)]) + fill(kSwitched[pick(7)]) +
                           kLineEnds[pick(3)] + "ends -->";
                    break;
                case 7: dtd += std::string(1000 + pick(1200), 'y'); break;
                default: dtd += kStray[pick(sizeof kStray)]; break;
            }
            if (pick(3) == 0) dtd += ' ';
        }
        if (line + 1 < lines || pick(4) != 0) dtd += kLineEnds[pick(3)];
    }
    return dtd;
}

}  // namespace swaplin::testing
