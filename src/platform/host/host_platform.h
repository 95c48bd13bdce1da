// The platform on Linux, for tests: Windows paths resolved onto real
// folders through a drive map, profile files handled as Windows handles
// them, version resources read from PE files, and the desktop (message
// boxes, shell starts, the client's window) recorded and answered from a
// script that the test sets.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace swaplin::host {

std::string toUtf8(const std::wstring& text);
std::wstring fromUtf8(const std::string& text);

// Windows wildcard match of one name (* and ?, "*.*" matches every name),
// letters without case.
bool wildcardMatch(const std::wstring& pattern, const std::wstring& name);

// The product version from the version resource of a PE image; none when
// the bytes are no PE file or carry no fixed version record.
std::optional<FileVersion> readPeProductVersion(const std::string& image);

class HostFileSystem final : public FileSystem {
public:
    // Maps a drive letter ('C') onto a real directory.
    void mapDrive(wchar_t letter, const std::string& hostDirectory);
    void setWindowsDirectory(const std::wstring& path) { windowsDirectory_ = path; }
    // The current directory as a Windows path; set without checks.
    void setCurrentDirectoryUnchecked(const std::wstring& path) { currentDirectory_ = path; }
    const std::wstring& currentDirectoryPath() const { return currentDirectory_; }
    bool changeCurrentDirectory(const std::wstring& path);

    // The real path a Windows path stands for (names matched without case;
    // components that do not exist are kept as written). Empty when the
    // drive is not mapped.
    std::string resolve(const std::wstring& windowsPath);
    // The real path of a Windows path taken letter for letter, without
    // looking at the disk: the quick first try of every lookup.
    std::string literalPath(const std::wstring& windowsPath);

    // Fault injection: when set and it answers true for (operation, path),
    // that operation fails as the system call would. Operations: "read",
    // "write", "copy", "replace", "delete", "mkdir", "temp" (given the
    // folder), "move" (given the new name), "flush", "attributes", "link" (given
    // the new name; a volume without hard links), "rmdir".
    std::function<bool(const std::string& operation, const std::wstring& path)> failWhen;

    // The write of the profile-file operations, which do not flush.
    bool writeFileUnflushed(const std::wstring& path, const std::string& bytes);

    std::wstring fullPath(const std::wstring& path) override;
    bool firstEntryExists(const std::wstring& pattern) override;
    std::optional<std::vector<DirectoryEntry>> listDirectory(const std::wstring& pattern) override;
    std::uint32_t createDirectory(const std::wstring& path) override;
    std::optional<FileVersion> productVersion(const std::wstring& path) override;
    std::optional<std::string> readFile(const std::wstring& path) override;
    bool writeFile(const std::wstring& path, const std::string& bytes) override;
    bool copyFile(const std::wstring& from, const std::wstring& to, bool failIfExists) override;
    bool replaceFile(const std::wstring& replacement, const std::wstring& target) override;
    bool deleteFile(const std::wstring& path) override;
    std::wstring windowsDirectory() override { return windowsDirectory_; }
    std::optional<std::wstring> createTemporaryFile(const std::wstring& folder, const std::wstring& prefix) override;
    bool moveFileNoReplace(const std::wstring& from, const std::wstring& to) override;
    bool flushFile(const std::wstring& path) override;
    bool createHardLink(const std::wstring& existing, const std::wstring& newName) override;
    bool isReadOnly(const std::wstring& path) override;
    bool setReadOnly(const std::wstring& path, bool readOnly) override;
    bool moveFolderNoReplace(const std::wstring& from, const std::wstring& to) override;
    bool removeFolder(const std::wstring& path) override;

private:
    // The real folder mapped to the drive of a full path; empty when unmapped.
    const std::string& driveFolder(const std::wstring& full) const;
    bool fails(const char* operation, const std::wstring& path) {
        return failWhen && failWhen(operation, path);
    }

    std::map<wchar_t, std::string> drives_;
    std::wstring windowsDirectory_ = L"C:\\windows";
    std::wstring currentDirectory_ = L"C:\\";
};

class HostProfileFiles final : public ProfileFiles {
public:
    explicit HostProfileFiles(HostFileSystem& files) : files_(files) {}

    // Where a profile-file name leads: a bare name to the Windows directory,
    // anything else against the current directory.
    std::wstring resolveName(const std::wstring& file);

    ProfileText readString(const std::wstring& file, const std::wstring& section,
                           const std::wstring& key, const std::wstring& defaultText,
                           std::uint32_t bufferChars) override;
    std::uint32_t readInt(const std::wstring& file, const std::wstring& section,
                          const std::wstring& key, std::int32_t defaultValue) override;
    std::uint32_t readSection(const std::wstring& file, const std::wstring& section,
                              std::uint32_t bufferChars) override;
    bool writeString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                     const std::wstring& value) override;

private:
    HostFileSystem& files_;
};

class HostRegistry final : public Registry {
public:
    // A value that a test puts into the store; Default lands in both views.
    // Reads in the Default view see the 64-bit view, as a 64-bit program does.
    void set(RegistryRoot root, const std::wstring& key, const std::wstring& valueName,
             const std::wstring& value, RegistryView view = RegistryView::Default);

    std::optional<std::wstring> readString(RegistryRoot root, const std::wstring& key,
                                           const std::wstring& valueName, RegistryView view) override;

private:
    struct Entry {
        RegistryRoot root;
        RegistryView view;
        std::wstring key;
        std::wstring valueName;
        std::wstring value;
    };
    std::vector<Entry> entries_;
};

class HostProcess final : public Process {
public:
    explicit HostProcess(HostFileSystem& files) : files_(files) {}

    std::uint32_t majorVersion = 6;
    std::wstring commandLineText;
    std::wstring modulePathText;  // the running executable's full path
    std::map<std::wstring, std::wstring> environment;  // names compared without case
    std::int64_t clockSeconds = 1000000000;             // advanced by every sleep
    std::uint32_t sleptMilliseconds = 0;
    std::function<void()> onSleep;                      // runs after each sleep

    std::uint32_t osMajorVersion() override { return majorVersion; }
    std::wstring commandLine() override { return commandLineText; }
    std::wstring modulePath() override { return modulePathText; }
    std::wstring currentDirectory() override { return files_.currentDirectoryPath(); }
    bool setCurrentDirectory(const std::wstring& path) override { return files_.changeCurrentDirectory(path); }
    std::optional<std::wstring> environmentVariable(const std::wstring& name) override;
    void sleepMilliseconds(std::uint32_t milliseconds) override;
    std::int64_t currentTimeSeconds() override { return clockSeconds; }

private:
    HostFileSystem& files_;
};

struct RecordedMessageBox {
    std::wstring text;
    std::wstring title;
    MessageBoxButtons buttons;
    MessageBoxIcon icon;
};

struct RecordedShellOpen {
    std::wstring file;
    std::wstring parameters;
    std::wstring directory;
};

class HostDesktop final : public Desktop {
public:
    // Answers given to the message boxes, in order; when it runs out, an OK
    // box answers Ok and a Yes/No box answers No.
    std::deque<MessageBoxAnswer> answers;
    std::vector<RecordedMessageBox> messageBoxes;
    std::vector<RecordedShellOpen> shellOpens;
    std::vector<std::wstring> playedSounds;
    // Top-level windows by class name (a test opens and closes them).
    std::map<std::wstring, WindowRef> windows;
    int windowLookups = 0;
    std::vector<std::pair<WindowRef, std::uint32_t>> sentCommands;
    std::function<void(WindowRef, std::uint32_t)> onCommand;
    // When set and it answers true for a file, shellOpen reports a failed
    // start (it is recorded all the same).
    std::function<bool(const std::wstring& file)> startFails;

    MessageBoxAnswer messageBox(const std::wstring& text, const std::wstring& title,
                                MessageBoxButtons buttons, MessageBoxIcon icon) override;
    bool shellOpen(const std::wstring& file, const std::wstring& parameters,
                   const std::wstring& directory) override;
    void playSound(const std::wstring& file) override { playedSounds.push_back(file); }
    WindowRef findTopLevelWindow(const std::wstring& className) override;
    void sendCommand(WindowRef window, std::uint32_t commandId) override;
};

// All of the host layer in one object.
class HostPlatform {
public:
    HostPlatform();

    HostFileSystem files;
    HostProfileFiles profiles{files};
    HostRegistry registry;
    HostProcess process{files};
    HostDesktop desktop;
    Platform platform{files, profiles, registry, process, desktop};
};

}  // namespace swaplin::host
