// The platform on Windows: each operation is the Win32 call it is named
// after, with a conversion, and the file operations with the wait for a
// short hold (platform/hold_retry.h).
#pragma once

#include "platform/hold_retry.h"
#include "platform/platform.h"

namespace swaplin::win32 {

// The pauses of the wait for a hold: Sleep.
class SleepPauses final : public HoldPauses {
public:
    void pause(std::uint32_t milliseconds) override;
};

class Win32FileSystem final : public FileSystem {
public:
    std::uint32_t lastError() override { return lastError_; }
    std::wstring fullPath(const std::wstring& path) override;
    bool firstEntryExists(const std::wstring& pattern) override;
    std::optional<std::vector<DirectoryEntry>> listDirectory(const std::wstring& pattern) override;
    std::uint32_t createDirectory(const std::wstring& path) override;
    std::optional<FileVersion> productVersion(const std::wstring& path) override;
    std::optional<std::string> readFile(const std::wstring& path) override;
    bool writeFile(const std::wstring& path, const std::string& bytes) override;
    bool createNewFile(const std::wstring& path, const std::string& bytes) override;
    std::unique_ptr<NewFile> createNewFileForWriting(const std::wstring& path) override;
    std::optional<std::uint64_t> fileSize(const std::wstring& path) override;
    bool copyFile(const std::wstring& from, const std::wstring& to, bool failIfExists) override;
    bool replaceFile(const std::wstring& replacement, const std::wstring& target) override;
    bool deleteFile(const std::wstring& path) override;
    bool moveToRecycleBin(const std::wstring& path) override;
    std::wstring windowsDirectory() override;
    std::optional<std::wstring> createTemporaryFile(const std::wstring& folder, const std::wstring& prefix) override;
    bool moveFileNoReplace(const std::wstring& from, const std::wstring& to) override;
    bool flushFile(const std::wstring& path) override;
    bool createHardLink(const std::wstring& existing, const std::wstring& newName) override;
    bool openToRename(const std::wstring& path) override;
    bool isReadOnly(const std::wstring& path) override;
    bool setReadOnly(const std::wstring& path, bool readOnly) override;
    std::optional<std::int64_t> lastWriteTimeSeconds(const std::wstring& path) override;
    bool moveFolderNoReplace(const std::wstring& from, const std::wstring& to) override;
    bool removeFolder(const std::wstring& path) override;
    bool folderAcceptsNewFiles(const std::wstring& folder) override;

private:
    // Keeps the system's code of a failed attempt; false.
    bool failed();
    // One attempt of a write: CreateFileW with the creation disposition, the
    // bytes, FlushFileBuffers.
    bool writeWith(const std::wstring& path, const std::string& bytes, std::uint32_t disposition);
    // One operation: `attempt` run again while it meets a hold. Access
    // denied is final where `statePath` is read-only or, unless the
    // operation works on a `folder`, a folder; moves give no path, as the
    // attribute does not stop them.
    template <class Attempt>
    bool retried(HoldTarget target, const std::wstring* statePath, Attempt&& attempt, bool folder = false);

    std::uint32_t lastError_ = kErrorSuccess;
    SleepPauses pauses_;
};

class Win32ProfileFiles final : public ProfileFiles {
public:
    ProfileText readString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                           const std::wstring& defaultText, std::uint32_t bufferChars) override;
    std::uint32_t readInt(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                          std::int32_t defaultValue) override;
    std::uint32_t readSection(const std::wstring& file, const std::wstring& section,
                              std::uint32_t bufferChars) override;
    bool writeString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                     const std::wstring& value) override;
};

class Win32Registry final : public Registry {
public:
    std::optional<std::wstring> readString(RegistryRoot root, const std::wstring& key,
                                           const std::wstring& valueName, RegistryView view) override;
};

class Win32Process final : public Process {
public:
    std::uint32_t osMajorVersion() override;
    std::wstring commandLine() override;
    std::wstring modulePath() override;
    std::wstring currentDirectory() override;
    bool setCurrentDirectory(const std::wstring& path) override;
    std::optional<std::wstring> environmentVariable(const std::wstring& name) override;
    void sleepMilliseconds(std::uint32_t milliseconds) override;
    std::int64_t currentTimeSeconds() override;
    std::uint64_t tickMilliseconds() override;
    std::wstring systemMessage(std::uint32_t code) override;
    std::optional<std::wstring> knownFolder(KnownFolder folder) override;
};

class Win32Desktop final : public Desktop {
public:
    MessageBoxAnswer messageBox(const std::wstring& text, const std::wstring& title, MessageBoxButtons buttons,
                                MessageBoxIcon icon) override;
    bool shellOpen(const std::wstring& file, const std::wstring& parameters,
                   const std::wstring& directory) override;
    bool shellRunAs(const std::wstring& file, const std::wstring& parameters,
                    const std::wstring& directory) override;
    void playSound(const std::wstring& file) override;
    WindowRef findTopLevelWindow(const std::wstring& className) override;
    void sendCommand(WindowRef window, std::uint32_t commandId) override;
};

class Win32Platform {
public:
    Win32FileSystem files;
    Win32ProfileFiles profiles;
    Win32Registry registry;
    Win32Process process;
    Win32Desktop desktop;
    Platform platform{files, profiles, registry, process, desktop};
};

// True when the program runs under Wine (ntdll exports wine_get_version).
bool runningUnderWine();

}  // namespace swaplin::win32
