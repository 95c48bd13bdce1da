// Conformance cases against the Win32 layer, run under Wine: each case gets
// a folder below the system's temporary folder.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "conformance/conformance.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/windows_api.h"

#include <winioctl.h>

namespace swaplin::testing {
namespace {

void removeTree(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring path = folder + L"\\" + name;
            // A link goes as a link: what it points at stays.
            if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                if (!::RemoveDirectoryW(path.c_str())) ::DeleteFileW(path.c_str());
            } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(path);
            } else {
                ::DeleteFileW(path.c_str());
            }
        } while (::FindNextFileW(find, &data));
        ::FindClose(find);
    }
    ::RemoveDirectoryW(folder.c_str());
}

// A junction (a mount point reparse point) at `link` to the folder
// `target`: an empty folder given the reparse data, in the documented layout
// of a mount point's reparse buffer.
bool makeJunction(const std::wstring& link, const std::wstring& target) {
    const std::wstring substitute = L"\\??\\" + target;
    const std::size_t substituteBytes = substitute.size() * sizeof(wchar_t);
    const std::size_t printBytes = target.size() * sizeof(wchar_t);
    // Tag, data length, reserved; then the names' offsets and lengths; then
    // both names, each with its terminating null.
    const std::size_t pathBuffer = substituteBytes + sizeof(wchar_t) + printBytes + sizeof(wchar_t);
    std::vector<unsigned char> buffer(8 + 8 + pathBuffer, 0);
    auto put16 = [&buffer](std::size_t at, std::size_t value) {
        buffer[at] = static_cast<unsigned char>(value & 0xFF);
        buffer[at + 1] = static_cast<unsigned char>(value >> 8);
    };
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(buffer.data(), &tag, 4);
    put16(4, 8 + pathBuffer);                     // the data after the header
    put16(8, 0);                                  // substitute name's offset
    put16(10, substituteBytes);                   // and length
    put16(12, substituteBytes + sizeof(wchar_t)); // print name's offset
    put16(14, printBytes);                        // and length
    std::memcpy(buffer.data() + 16, substitute.data(), substituteBytes);
    std::memcpy(buffer.data() + 16 + substituteBytes + sizeof(wchar_t), target.data(), printBytes);
    if (!::CreateDirectoryW(link.c_str(), nullptr)) return false;
    HANDLE folder = ::CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    DWORD returned = 0;
    const bool made = folder != INVALID_HANDLE_VALUE &&
                      ::DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()),
                                        nullptr, 0, &returned, nullptr);
    if (folder != INVALID_HANDLE_VALUE) ::CloseHandle(folder);
    if (!made) ::RemoveDirectoryW(link.c_str());
    return made;
}

class Win32ConformanceSystem final : public ConformanceSystem {
public:
    Win32ConformanceSystem() {
        wchar_t temp[MAX_PATH + 1];
        DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
        // Wine reuses process ids, so a fresh name is searched for.
        for (unsigned n = ::GetTickCount();; ++n) {
            base_ = std::wstring(temp, length) + L"swaplin-conformance-" + std::to_wstring(n);
            if (::CreateDirectoryW(base_.c_str(), nullptr)) break;
        }
    }
    ~Win32ConformanceSystem() override {
        endHolds();
        removeTree(base_);
    }

    Platform& platform() override { return platform_; }
    std::wstring makeEmptyFolder() override {
        std::wstring name = base_ + L"\\case" + std::to_wstring(++cases_);
        ::CreateDirectoryW(name.c_str(), nullptr);
        return name;
    }
    bool underWine() const override { return win32::runningUnderWine(); }
    bool makeFolderLink(const std::wstring& link, const std::wstring& target) override {
        // Wine 8 makes neither (its symbolic link call answers true and makes
        // nothing): only a link that is there counts.
        if (!makeJunction(link, target))
            ::CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2 /* unprivileged */);
        const DWORD attributes = ::GetFileAttributesW(link.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    }
    void setRegistryString(RegistryRoot root, const std::wstring& key, const std::wstring& valueName,
                           const std::wstring& value, RegistryView view) override {
        REGSAM access = KEY_SET_VALUE;
        if (view == RegistryView::Bits32) access |= KEY_WOW64_32KEY;
        if (view == RegistryView::Bits64) access |= KEY_WOW64_64KEY;
        HKEY opened = nullptr;
        HKEY rootKey = root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
        if (::RegCreateKeyExW(rootKey, key.c_str(), 0, nullptr, 0, access, nullptr, &opened, nullptr) != ERROR_SUCCESS)
            return;
        ::RegSetValueExW(opened, valueName.empty() ? nullptr : valueName.c_str(), 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(opened);
    }

    // The holder is tests/holder/file_holder.exe, built beside this program.
    void holdFile(const std::wstring& path, std::uint32_t milliseconds, const std::wstring& afterPattern) override {
        // A name of its own for each hold: one left by an earlier hold would say ready at once.
        const std::wstring ready = base_ + L"\\held" + std::to_wstring(++holds_) + L".ready";
        std::wstring command = L"\"" + holderProgram() + L"\" \"" + path + L"\" " + std::to_wstring(milliseconds) +
                               L" --ready-file \"" + ready + L"\"";
        if (!afterPattern.empty()) command += L" --after-pattern \"" + afterPattern + L"\"";
        std::vector<wchar_t> line(command.begin(), command.end());
        line.push_back(L'\0');
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (!::CreateProcessW(holderProgram().c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &started)) {
            ADD_FAILURE() << "the file holder did not start (error " << ::GetLastError() << ")";
            return;
        }
        ::CloseHandle(started.hThread);
        holders_.push_back(started.hProcess);
        const ULONGLONG start = ::GetTickCount64();
        while (::GetFileAttributesW(ready.c_str()) == INVALID_FILE_ATTRIBUTES) {
            DWORD status = 0;
            if (::WaitForSingleObject(started.hProcess, 2) == WAIT_OBJECT_0) {
                ::GetExitCodeProcess(started.hProcess, &status);
                ADD_FAILURE() << "the file holder ended with " << status << " before it held the file";
                return;
            }
            if (::GetTickCount64() - start > 30000) {
                ADD_FAILURE() << "the file holder did not hold the file within 30 s";
                return;
            }
        }
    }
    void endHolds() override {
        for (HANDLE holder : holders_) {
            if (::WaitForSingleObject(holder, 0) != WAIT_OBJECT_0) ::TerminateProcess(holder, 9);
            ::WaitForSingleObject(holder, 10000);
            ::CloseHandle(holder);
        }
        holders_.clear();
    }
    std::uint64_t milliseconds() override { return ::GetTickCount64(); }

private:
    static std::wstring holderProgram() {
        std::wstring self = win32::Win32Process().modulePath();
        return self.substr(0, self.rfind(L'\\') + 1) + L"file_holder.exe";
    }

    std::wstring base_;
    std::vector<HANDLE> holders_;
    int holds_ = 0;
    win32::Win32Platform win32_;
    RecordingDesktop desktop_;
    Platform platform_{win32_.files, win32_.profiles, win32_.registry, win32_.process, desktop_};
    int cases_ = 0;
};

}  // namespace

ConformanceSystem& conformanceSystem() {
    static Win32ConformanceSystem system;
    return system;
}

}  // namespace swaplin::testing

int wmain(int argc, wchar_t** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
