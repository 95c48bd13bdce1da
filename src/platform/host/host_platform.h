// The platform on Linux, for tests: Windows paths resolved onto real
// folders through a drive map, profile files handled as Windows handles
// them, version resources read from PE files, and the desktop (message
// boxes, shell starts, the client's window) recorded and answered from a
// script that the test sets.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/hold_retry.h"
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

// The file operations a test can make fail (HostFileSystem::failNext).
enum class FileOperation {
    ListDirectory,
    CreateDirectory,
    ReadFile,
    WriteFile,
    WriteChunk,  // a chunk written to a new file (NewFile::write)
    CopyFile,
    ReplaceFile,
    DeleteFile,
    CreateTemporaryFile,
    MoveFileNoReplace,
    FlushFile,
    CreateHardLink,
    SetReadOnly,
    MoveFolderNoReplace,
    RemoveFolder,
};

class HostFileSystem final : public FileSystem {
public:
    HostFileSystem() = default;
    HostFileSystem(const HostFileSystem&) = delete;
    HostFileSystem& operator=(const HostFileSystem&) = delete;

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
    // that operation is refused, with access denied, as the system call
    // would refuse it. Operations: "list" (given the folder), "read",
    // "write", "copy", "replace", "delete", "mkdir", "temp" (given the
    // folder), "move" (given the new name), "flush", "attributes", "link"
    // (given the new name; a volume without hard links, which answers
    // ERROR_INVALID_FUNCTION), "rmdir". Like a real refusal it is asked
    // again by each attempt of the wait for a hold. "attributes" also
    // leaves lastWriteTimeSeconds without an answer.
    std::function<bool(const std::string& operation, const std::wstring& path)> failWhen;

    // ---- failures with a chosen code, and files held by another program ----
    //
    // Every file operation waits for a short hold as the win32 layer does
    // (platform/hold_retry.h), but its pauses do not really wait: they move
    // clockMilliseconds, which only they (and a test) move.

    static constexpr unsigned kEveryTime = ~0u;

    // The next `times` attempts of `operation` fail with `code` (kEveryTime:
    // all of them), before they touch anything. With `pathEnd`, only the
    // attempts one of whose paths ends with it (letters without case) count.
    // An attempt is one try of the wait for a hold: three attempts failing
    // with kErrorSharingViolation make an operation succeed on its fourth,
    // after the pauses 0, 10 and 20 ms. The rules are asked in the order
    // they were given; the first that matches answers.
    void failNext(FileOperation operation, unsigned times, std::uint32_t code, const std::wstring& pathEnd = {});

    // Another program holds the file open as a virus scanner does: for
    // reading, letting others read and write it but not delete or rename
    // it. While the hold lasts, replacing the file (whether it is the
    // replacement or the target), moving it, deleting it, writing it (which
    // opens it without sharing) and removing it (a folder) fail with
    // kErrorSharingViolation; reading it, flushing it, linking it, copying
    // onto it and its attributes work, as they do under Wine. The hold ends
    // `milliseconds` after this call on clockMilliseconds, or once it has
    // refused `refusals` attempts, whichever comes first.
    void holdFile(const std::wstring& path, std::uint32_t milliseconds, unsigned refusals = kEveryTime);
    // Ends every hold and forgets every failNext.
    void releaseHolds();

    // The clock of the holds, in milliseconds.
    std::uint64_t clockMilliseconds = 0;
    // What the waits for holds paused in all, in milliseconds.
    std::uint64_t pausedMilliseconds = 0;
    // Runs after each pause of a wait for a hold, given its length.
    std::function<void(std::uint32_t milliseconds)> onPause;

    // The write of the profile-file operations, which do not flush.
    bool writeFileUnflushed(const std::wstring& path, const std::string& bytes);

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
    // The host has no Recycle Bin: the file's path and bytes are kept in
    // recycled() and the file is gone from its folder.
    bool moveToRecycleBin(const std::wstring& path) override;
    struct RecycledFile {
        std::wstring path;
        std::string bytes;
    };
    const std::vector<RecycledFile>& recycled() const { return recycled_; }
    std::wstring windowsDirectory() override { return windowsDirectory_; }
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
    std::vector<RecycledFile> recycled_;
    class HostNewFile;

    // The pauses of the wait for a hold: the clock moves, nothing waits.
    class ClockPauses final : public HoldPauses {
    public:
        explicit ClockPauses(HostFileSystem& files) : files_(files) {}
        void pause(std::uint32_t milliseconds) override;

    private:
        HostFileSystem& files_;
    };
    struct InjectedFailure {
        FileOperation operation;
        unsigned times;
        std::uint32_t code;
        std::wstring pathEnd;
    };
    struct SharingHold {
        std::string realPath;
        // The file held, whatever its name: a hold covers its hard links too.
        std::uint64_t device = 0, inode = 0;
        std::uint64_t until;  // on clockMilliseconds
        unsigned refusals;
    };

    // The real folder mapped to the drive of a full path; empty when unmapped.
    const std::string& driveFolder(const std::wstring& full) const;
    // Whether failWhen refuses the operation; it then sets access denied.
    bool fails(const char* operation, const std::wstring& path);
    // Whether a failNext rule fails this attempt; it then sets the rule's code.
    bool injected(FileOperation operation, const std::wstring& path, const std::wstring* otherPath = nullptr) {
        return !injectedFailures_.empty() && injectedSlow(operation, path, otherPath);
    }
    bool injectedSlow(FileOperation operation, const std::wstring& path, const std::wstring* otherPath);
    // Whether a hold refuses this attempt on the real path; it then sets a
    // sharing violation.
    bool held(const std::string& realPath) { return !holds_.empty() && heldSlow(realPath); }
    bool heldSlow(const std::string& realPath);
    // Keeps the code of a failed attempt; false.
    bool fail(std::uint32_t code) {
        lastError_ = code;
        return false;
    }
    // Keeps the code the system's errno stands for; false. A name that is
    // not there is a missing path where the folder of `realPath` is missing too.
    bool failFromErrno(int error, const std::string& realPath);
    // One operation: `attempt` run again while it meets a hold. Access
    // denied is final where `statePath` (a real path) is read-only or,
    // unless the operation works on a `folder`, a folder; moves give no
    // path, as the attribute does not stop them.
    template <class Attempt>
    bool retried(HoldTarget target, const std::string* statePath, Attempt&& attempt, bool folder = false) {
        return retryWhileHeld(pauses_, lastError_, target, attempt, [statePath, folder] {
            return statePath ? realState(*statePath, folder) : TargetState::Present;
        });
    }
    // A real file as the wait for a hold sees it: a file without any write
    // permission stands for the read-only attribute.
    static TargetState realState(const std::string& realPath, bool folder = false);
    // The content of a real file, or the errno of the failure.
    int readReal(const std::string& real, std::string& bytes);

    std::map<wchar_t, std::string> drives_;
    std::wstring windowsDirectory_ = L"C:\\windows";
    std::wstring currentDirectory_ = L"C:\\";
    std::uint32_t lastError_ = kErrorSuccess;
    ClockPauses pauses_{*this};
    std::vector<InjectedFailure> injectedFailures_;
    std::vector<SharingHold> holds_;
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
    // The milliseconds' clock: it stands still unless a test moves it, by
    // `tickStepMilliseconds` at each reading.
    std::uint64_t tickCount = 0;
    std::uint64_t tickStepMilliseconds = 0;
    std::function<void()> onSleep;                      // runs after each sleep

    std::uint32_t osMajorVersion() override { return majorVersion; }
    std::wstring commandLine() override { return commandLineText; }
    std::wstring modulePath() override { return modulePathText; }
    std::wstring currentDirectory() override { return files_.currentDirectoryPath(); }
    bool setCurrentDirectory(const std::wstring& path) override { return files_.changeCurrentDirectory(path); }
    std::optional<std::wstring> environmentVariable(const std::wstring& name) override;
    void sleepMilliseconds(std::uint32_t milliseconds) override;
    std::int64_t currentTimeSeconds() override { return clockSeconds; }
    std::uint64_t tickMilliseconds() override { return tickCount += tickStepMilliseconds; }
    // Windows' own English texts of the codes the program meets; empty for
    // any other code.
    std::wstring systemMessage(std::uint32_t code) override;
    // The known folders a test gives; none are set at first, so that no
    // installation lies below a virtualized root unless a test says so.
    std::map<KnownFolder, std::wstring> knownFolders;
    std::optional<std::wstring> knownFolder(KnownFolder folder) override {
        auto found = knownFolders.find(folder);
        return found == knownFolders.end() ? std::nullopt : std::optional<std::wstring>(found->second);
    }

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
    // The starts with administrator rights; each is answered as done.
    std::vector<RecordedShellOpen> runAsStarts;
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
    bool shellRunAs(const std::wstring& file, const std::wstring& parameters,
                    const std::wstring& directory) override {
        runAsStarts.push_back({file, parameters, directory});
        return true;
    }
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
