// Conformance cases against the Win32 layer, run under Wine: each case gets
// a folder below the system's temporary folder.
#include <gtest/gtest.h>

#include "conformance/conformance.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/windows_api.h"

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
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) removeTree(path);
            else ::DeleteFileW(path.c_str());
        } while (::FindNextFileW(find, &data));
        ::FindClose(find);
    }
    ::RemoveDirectoryW(folder.c_str());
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
    ~Win32ConformanceSystem() override { removeTree(base_); }

    Platform& platform() override { return platform_; }
    std::wstring makeEmptyFolder() override {
        std::wstring name = base_ + L"\\case" + std::to_wstring(++cases_);
        ::CreateDirectoryW(name.c_str(), nullptr);
        return name;
    }
    bool underWine() const override { return win32::runningUnderWine(); }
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

private:
    std::wstring base_;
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
