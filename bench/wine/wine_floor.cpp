// The Wine bench's second yardstick: the work a silent switch cannot avoid,
// done as plainly as Win32 allows. It lists the pack folders, reads every
// pack's desc.txt, and writes one file of the DTD's size and one of the
// profile file's size, each flushed and renamed into place.
//
//   bench_wine_floor INSTALLATION_FOLDER PROFILE_FOLDER
//
// Exits with 0 when it read a desc.txt, 1 when it found none, 2 without its
// arguments. It links nothing beyond kernel32, so that it pays no more of
// Wine's start than its work needs.
#include <windows.h>

#include <string>
#include <vector>

namespace {

// Reads one pack's desc.txt whole, as one open, read and close.
bool readDescription(const std::wstring& path) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char buffer[1024];
    DWORD read = 0;
    const bool ok = ::ReadFile(file, buffer, sizeof buffer, &read, nullptr) != 0;
    ::CloseHandle(file);
    return ok && read > 0;
}

int readFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    int read = 0;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || data.cFileName[0] == L'.') continue;
        if (readDescription(folder + L"\\" + data.cFileName + L"\\desc.txt")) ++read;
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return read;
}

// A file as large as `model`, written beside it, flushed and renamed over
// a file of the bench's own.
void flushedReplace(const std::wstring& model, const std::wstring& target) {
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    DWORD size = 4096;
    if (::GetFileAttributesExW(model.c_str(), GetFileExInfoStandard, &attributes)) size = attributes.nFileSizeLow;
    const std::vector<char> bytes(size, 'x');
    const std::wstring temporary = target + L".tmp";
    HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), size, &written, nullptr);
    ::FlushFileBuffers(file);
    ::CloseHandle(file);
    ::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

// The arguments after the program's name: blank-separated, a pair of
// double quotes around one that holds blanks.
std::vector<std::wstring> arguments() {
    std::vector<std::wstring> found;
    const wchar_t* at = ::GetCommandLineW();
    bool first = true;
    while (*at) {
        while (*at == L' ' || *at == L'\t') ++at;
        if (!*at) break;
        std::wstring argument;
        bool quoted = false;
        for (; *at && (quoted || (*at != L' ' && *at != L'\t')); ++at) {
            if (*at == L'"') quoted = !quoted;
            else argument += *at;
        }
        if (!first) found.push_back(argument);
        first = false;
    }
    return found;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    const std::vector<std::wstring> given = arguments();
    if (given.size() < 2) return 2;
    const std::wstring& installation = given[0];
    const std::wstring& profile = given[1];
    int read = 0;
    for (const wchar_t* folder : {L"\\stixe\\plugins", L"\\stixe\\icons", L"\\stixe\\interface", L"\\skins"})
        read += readFolder(installation + folder);
    flushedReplace(installation + L"\\stixe\\trillian.dtd", installation + L"\\stixe\\floor-dtd");
    flushedReplace(profile + L"\\trillian.ini", profile + L"\\floor-profile");
    return read > 0 ? 0 : 1;
}
