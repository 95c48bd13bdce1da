// Reads the main window of a running swaplin.exe from another process, for
// the end-to-end tests of its face and tooltips:
//
//   window_face_probe geometry ID...  the client area's origin on the screen
//                                     and size ("client X Y W H"), then each
//                                     control's screen rectangle ("control ID
//                                     X Y W H VISIBLE")
//   window_face_probe tips            the text of every visible tooltip window
//                                     ("tip TEXT", line feeds as "\n")
//   window_face_probe icons EXE ID    the images of icon group ID in program
//                                     EXE as Windows reads them ("image W H
//                                     BITS png|dib"), then the image Windows
//                                     picks for each size asked ("picks SIZE W")
//
// Exit code 1 when the window (or the program file, or its icon) is not there.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

HWND findMainWindow() {
    // FindWindow compares titles without case; the caption must be exactly this.
    HWND found = nullptr;
    ::EnumWindows(
        [](HWND window, LPARAM out) -> BOOL {
            wchar_t title[64] = {};
            wchar_t className[64] = {};
            ::GetWindowTextW(window, title, 64);
            ::GetClassNameW(window, className, 64);
            if (std::wcscmp(title, L"The Swaplin") == 0 && std::wcscmp(className, L"#32770") == 0) {
                *reinterpret_cast<HWND*>(out) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string utf8(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        if (c == L'\n') {
            out += "\\n";
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            char bytes[8];
            int n = ::WideCharToMultiByte(CP_UTF8, 0, &c, 1, bytes, sizeof bytes, nullptr, nullptr);
            out.append(bytes, n > 0 ? n : 0);
        }
    }
    return out;
}

int geometry(HWND dialog, int count, wchar_t** ids) {
    RECT client{};
    ::GetClientRect(dialog, &client);
    POINT origin{0, 0};
    ::ClientToScreen(dialog, &origin);
    std::printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
    for (int i = 0; i < count; ++i) {
        const int id = static_cast<int>(std::wcstol(ids[i], nullptr, 10));
        HWND control = ::GetDlgItem(dialog, id);
        RECT r{};
        if (control) ::GetWindowRect(control, &r);
        std::printf("control %d %ld %ld %ld %ld %d\n", id, r.left, r.top, r.right - r.left, r.bottom - r.top,
                    control && ::IsWindowVisible(control) ? 1 : 0);
    }
    return 0;
}

int tips() {
    HWND tip = nullptr;
    while ((tip = ::FindWindowExW(nullptr, tip, L"tooltips_class32", nullptr)) != nullptr) {
        if (!::IsWindowVisible(tip)) continue;
        wchar_t text[1024] = {};
        DWORD_PTR copied = 0;
        ::SendMessageTimeoutW(tip, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &copied);
        std::printf("tip %s\n", utf8(text).c_str());
    }
    return 0;
}

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

const BYTE* resourceData(HMODULE module, LPCWSTR name, LPCWSTR type, DWORD* size) {
    HRSRC found = ::FindResourceW(module, name, type);
    if (!found) return nullptr;
    *size = ::SizeofResource(module, found);
    return static_cast<const BYTE*>(::LockResource(::LoadResource(module, found)));
}

int icons(const wchar_t* exe, int groupId) {
    HMODULE module = ::LoadLibraryExW(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return 1;
    DWORD size = 0;
    const BYTE* group = resourceData(module, MAKEINTRESOURCEW(groupId), RT_GROUP_ICON, &size);
    if (!group || size < 6) return 1;
    const WORD count = reinterpret_cast<const WORD*>(group)[2];
    const auto* entries = reinterpret_cast<const GroupIconEntry*>(group + 6);
    auto image = [module](WORD id, DWORD* bytes) { return resourceData(module, MAKEINTRESOURCEW(id), RT_ICON, bytes); };
    for (WORD i = 0; i < count && 6 + (i + 1) * sizeof(GroupIconEntry) <= size; ++i) {
        DWORD bytes = 0;
        const BYTE* data = image(entries[i].id, &bytes);
        if (!data || bytes < 24) continue;
        const bool png = std::memcmp(data, "\x89PNG", 4) == 0;
        // A PNG's size is in its header chunk, big-endian; a DIB's in its header, its height doubled by the mask.
        auto bigEndian = [data](int at) { return (data[at] << 24) | (data[at + 1] << 16) | (data[at + 2] << 8) | data[at + 3]; };
        const auto* dib = reinterpret_cast<const BITMAPINFOHEADER*>(data);
        std::printf("image %ld %ld %d %s\n", png ? static_cast<long>(bigEndian(16)) : static_cast<long>(dib->biWidth),
                    png ? static_cast<long>(bigEndian(20)) : static_cast<long>(dib->biHeight / 2),
                    png ? 32 : dib->biBitCount, png ? "png" : "dib");
    }
    for (int asked : {16, 20, 24, 32, 40, 48, 64, 256}) {
        const int id = ::LookupIconIdFromDirectoryEx(const_cast<BYTE*>(group), TRUE, asked, asked, LR_DEFAULTCOLOR);
        DWORD bytes = 0;
        const BYTE* data = image(static_cast<WORD>(id), &bytes);
        long width = 0;
        if (data && bytes >= 24)
            width = std::memcmp(data, "\x89PNG", 4) == 0 ? (data[18] << 8) | data[19]
                                                          : reinterpret_cast<const BITMAPINFOHEADER*>(data)->biWidth;
        std::printf("picks %d %ld\n", asked, width);
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 4 && std::wcscmp(argv[1], L"icons") == 0)
        return icons(argv[2], static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
    HWND dialog = findMainWindow();
    if (!dialog) {
        std::printf("no window\n");
        return 1;
    }
    if (argc >= 2 && std::wcscmp(argv[1], L"geometry") == 0) return geometry(dialog, argc - 2, argv + 2);
    if (argc >= 2 && std::wcscmp(argv[1], L"tips") == 0) return tips();
    std::printf("usage: window_face_probe geometry ID... | tips\n");
    return 2;
}
