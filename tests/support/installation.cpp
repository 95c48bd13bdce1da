#include "support/installation.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace swaplin::testing {
namespace {

std::vector<std::string> fields(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) return parts;
        start = bar + 1;
    }
}

std::string packFolder(const std::string& kind) {
    if (kind == "emoticons" || kind == "sounds") return "stixe/plugins/";
    if (kind == "icons") return "stixe/icons/";
    if (kind == "interface") return "stixe/interface/";
    if (kind == "skin") return "skins/";
    throw std::invalid_argument("unknown pack kind " + kind);
}

}  // namespace

std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char c = text[++i];
        if (c == 'n') out += '\n';
        else if (c == 'r') out += '\r';
        else if (c == 't') out += '\t';
        else if (c == 'x' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else out += c;
    }
    return out;
}

std::string narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += static_cast<char>(static_cast<unsigned char>(c));
    return out;
}

InstallationBuilder::InstallationBuilder(std::string realRoot, std::wstring windowsRoot)
    : realRoot_(std::move(realRoot)), windowsRoot_(std::move(windowsRoot)) {
    std::filesystem::create_directories(realRoot_);
    globalDirectory_ = narrow(windowsRoot_) + "\\users\\";
}

InstallationBuilder& InstallationBuilder::file(const std::string& relative, const std::string& bytes) {
    std::filesystem::path path = std::filesystem::path(realRoot_) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return *this;
}

InstallationBuilder& InstallationBuilder::client(VersionQuad version) {
    return file("Trillian.exe", makePeImage(version));
}

InstallationBuilder& InstallationBuilder::apply(const std::string& lines) {
    std::istringstream in(lines);
    bool profilesNamed = false;
    for (std::string line; std::getline(in, line);) {
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        line.erase(0, first);
        profilesNamed = profilesNamed || line.rfind("profile ", 0) == 0 || line.rfind("active ", 0) == 0 ||
                        line.rfind("globaldir ", 0) == 0;
        applyLine(line);
    }
    if (profilesNamed) writeProfiles();
    return *this;
}

void InstallationBuilder::applyLine(const std::string& line) {
    std::size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    const auto parts = fields(rest);
    if (verb == "client") {
        unsigned a = 0, b = 0, c = 0, d = 0;
        std::sscanf(rest.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d);
        client({static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b), static_cast<std::uint16_t>(c),
                static_cast<std::uint16_t>(d)});
    } else if (verb == "clientexe") {
        std::filesystem::copy_file(rest, std::filesystem::path(realRoot_) / "Trillian.exe",
                                   std::filesystem::copy_options::overwrite_existing);
    } else if (verb == "pack") {
        const std::string folder = packFolder(parts.at(0)) + parts.at(1);
        std::filesystem::create_directories(std::filesystem::path(realRoot_) / folder);
        if (parts.size() > 2) file(folder + "/desc.txt", unescape(parts[2]));
        if (parts.size() > 3) {
            std::istringstream extras(parts[3]);
            for (std::string extra; std::getline(extras, extra, ',');)
                if (!extra.empty()) file(folder + "/" + extra, "");
        }
    } else if (verb == "archive") {
        file("skins/" + rest, "archive");
    } else if (verb == "file") {
        file(parts.at(0), parts.size() > 1 ? unescape(parts[1]) : std::string());
    } else if (verb == "dtd") {
        file("stixe/trillian.dtd", unescape(rest));
    } else if (verb == "profile") {
        profiles_.push_back({parts.at(0), parts.size() > 1 ? parts[1] : parts[0], parts.size() > 2 ? parts[2] : ""});
    } else if (verb == "active") {
        active_ = std::stoi(rest);
    } else if (verb == "globaldir") {
        globalDirectory_ = rest;
    } else {
        throw std::invalid_argument("unknown fixture line: " + line);
    }
}

void InstallationBuilder::writeProfiles() {
    std::ostringstream list;
    list << "[Profiles]\r\nnum=" << profiles_.size() << "\r\nActive=" << active_ << "\r\n";
    for (std::size_t i = 0; i < profiles_.size(); ++i) {
        const Profile& p = profiles_[i];
        char section[32];
        std::snprintf(section, sizeof section, "Profile%03zu", i);
        list << "[" << section << "]\r\nName=" << p.name << "\r\nDisplay Name=" << p.displayName
             << "\r\nPreferences Type=0\r\n";
        file("users/" + p.name + "/trillian.ini",
             p.skin.empty() ? std::string("[General]\r\n") : "[General]\r\nskin=" + p.skin + "\r\n");
    }
    file("users/profiles.ini", list.str());
    file("trillian.ini", "[General]\r\nGlobal Directory=" + globalDirectory_ + "\r\n");
}

}  // namespace swaplin::testing
