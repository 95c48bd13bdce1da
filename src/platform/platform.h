// The boundary between the program's logic and the system it runs on.
//
// Everything above this header is portable C++: it reaches files, profile
// (ini) files, the registry, the process, the shell and the desktop only
// through these interfaces. Each operation is described in the words of the
// Windows call it stands for, because the logic relies on exactly that
// behaviour; the win32 layer makes the call, the host layer reproduces it on
// Linux for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace swaplin {

// Win32 error codes that the logic and the platform layers look at.
constexpr std::uint32_t kErrorSuccess = 0;
constexpr std::uint32_t kErrorInvalidFunction = 1;
constexpr std::uint32_t kErrorFileNotFound = 2;
constexpr std::uint32_t kErrorPathNotFound = 3;
constexpr std::uint32_t kErrorTooManyOpenFiles = 4;
constexpr std::uint32_t kErrorAccessDenied = 5;
constexpr std::uint32_t kErrorNotEnoughMemory = 8;
constexpr std::uint32_t kErrorNotSameDevice = 17;
constexpr std::uint32_t kErrorWriteProtect = 19;
constexpr std::uint32_t kErrorGeneralFailure = 31;
constexpr std::uint32_t kErrorSharingViolation = 32;
constexpr std::uint32_t kErrorLockViolation = 33;
constexpr std::uint32_t kErrorFileExists = 80;
constexpr std::uint32_t kErrorInvalidParameter = 87;
constexpr std::uint32_t kErrorDiskFull = 112;
constexpr std::uint32_t kErrorInvalidName = 123;
constexpr std::uint32_t kErrorDirectoryNotEmpty = 145;
constexpr std::uint32_t kErrorAlreadyExists = 183;
constexpr std::uint32_t kErrorFilenameTooLong = 206;
constexpr std::uint32_t kErrorDirectoryInvalid = 267;
constexpr std::uint32_t kErrorIoDevice = 1117;

// The fixed part of a file's version information: the product version as
// two 32-bit words (major << 16 | minor, third << 16 | fourth).
struct FileVersion {
    std::uint32_t mostSignificant = 0;
    std::uint32_t leastSignificant = 0;

    unsigned major() const { return mostSignificant >> 16; }
    unsigned minor() const { return mostSignificant & 0xFFFF; }
    unsigned third() const { return leastSignificant >> 16; }
    unsigned fourth() const { return leastSignificant & 0xFFFF; }
};

struct DirectoryEntry {
    std::wstring name;  // without folder
    bool isDirectory = false;
    // FILE_ATTRIBUTE_REPARSE_POINT: a junction or a symbolic link. Removing
    // it (RemoveDirectoryW for a folder link, DeleteFileW for a file link)
    // removes the link, never what it points at; listing it lists the target.
    bool isReparsePoint = false;
};

// A new file open for writing, its bytes handed over a chunk at a time: see
// FileSystem::createNewFileForWriting. Its failures are told by the
// FileSystem's lastError.
class NewFile {
public:
    // Closes the file (CloseHandle) where close was not called.
    virtual ~NewFile() = default;

    // WriteFile of all the bytes, after those written before. False on any
    // failure (a full disk, say); the file then holds what got through.
    virtual bool write(const char* bytes, std::size_t size) = 0;

    // CloseHandle: the file holds what was written, not flushed to disk
    // (FlushFileBuffers is flushFile's). False when the system refused.
    virtual bool close() = 0;
};

// Every operation below that reads, writes, replaces, moves, links, creates
// or deletes a file or folder waits for a short hold by another program
// (platform/hold_retry.h) before it fails.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // GetLastError: the system's code for why the most recent failing
    // operation of this object failed (kErrorSuccess before any failed): an
    // operation that answered false, none or an error code. Only failing
    // operations set it; one that succeeds, also after waiting for a hold,
    // leaves it as it was, and so do the questions fullPath,
    // firstEntryExists, productVersion, isReadOnly, lastWriteTimeSeconds and
    // windowsDirectory.
    virtual std::uint32_t lastError() = 0;

    // GetFullPathNameW: the path made absolute against the current
    // directory, "." and ".." resolved.
    virtual std::wstring fullPath(const std::wstring& path) = 0;

    // FindFirstFileW: true when at least one file or directory matches the
    // path; the last component may hold the wildcards * and ?, names compare
    // without case.
    virtual bool firstEntryExists(const std::wstring& pattern) = 0;

    // FindFirstFileW / FindNextFileW: every entry matching the pattern, "."
    // and ".." included when the pattern matches them, in the order the
    // system delivers them. None when the listing cannot be started.
    virtual std::optional<std::vector<DirectoryEntry>> listDirectory(const std::wstring& pattern) = 0;

    // CreateDirectoryW for one directory: 0 on success, else the error code
    // (183 when the directory already exists).
    virtual std::uint32_t createDirectory(const std::wstring& path) = 0;

    // GetFileVersionInfoSizeW / GetFileVersionInfoW / VerQueryValueW("\"):
    // none when the file is missing or carries no version information.
    virtual std::optional<FileVersion> productVersion(const std::wstring& path) = 0;

    // The whole content of a file, none when it cannot be opened for reading.
    virtual std::optional<std::string> readFile(const std::wstring& path) = 0;

    // Creates or empties the file and writes the bytes, flushed to disk
    // (FlushFileBuffers) before it returns. False on any failure.
    virtual bool writeFile(const std::wstring& path, const std::string& bytes) = 0;

    // CreateFileW with CREATE_NEW, then the bytes, flushed: a file under a
    // name nothing in the folder has yet, as the system compares names
    // (without case, short 8.3 names too). Fails with ERROR_FILE_EXISTS
    // when a file or folder answers to the name.
    virtual bool createNewFile(const std::wstring& path, const std::string& bytes) = 0;

    // CreateFileW with GENERIC_WRITE, no sharing and CREATE_NEW, as
    // createNewFile, but the file stays open to be written a chunk at a
    // time and is not flushed: a file too large to hold whole. None on
    // failure, with the same errors as createNewFile (ERROR_FILE_EXISTS when
    // a file or folder answers to the name, without case).
    virtual std::unique_ptr<NewFile> createNewFileForWriting(const std::wstring& path) = 0;

    // GetFileAttributesExW: a file's size in bytes; none when it cannot be
    // looked at. A question: it leaves the last error.
    virtual std::optional<std::uint64_t> fileSize(const std::wstring& path) = 0;

    // CopyFileW.
    virtual bool copyFile(const std::wstring& from, const std::wstring& to, bool failIfExists) = 0;

    // MoveFileExW with replace-existing and write-through: swaps a finished
    // file in for another in one step. A read-only target is not replaced
    // (access denied, at once); a target another program holds open gives
    // a sharing violation.
    virtual bool replaceFile(const std::wstring& replacement, const std::wstring& target) = 0;

    // DeleteFileW.
    virtual bool deleteFile(const std::wstring& path) = 0;
    // SHFileOperationW FO_DELETE with FOF_ALLOWUNDO, asking nothing and
    // showing nothing: the file goes to the Recycle Bin, where the user can
    // take it back. False when it stays (the last error then says why).
    virtual bool moveToRecycleBin(const std::wstring& path) = 0;

    // The operations of safe replacement.

    // GetTempFileNameW with a unique number of 0: creates an empty file
    // "<prefix><hex digits>.tmp" (the first three characters of the prefix)
    // in the folder, under a name that no file or folder there has yet, and
    // returns its path. None when the folder is missing or not writable.
    virtual std::optional<std::wstring> createTemporaryFile(const std::wstring& folder, const std::wstring& prefix) = 0;

    // MoveFileExW with write-through and without replace-existing: gives a
    // finished file its name; fails when a file or folder has that name.
    virtual bool moveFileNoReplace(const std::wstring& from, const std::wstring& to) = 0;

    // CreateFileW for writing and FlushFileBuffers: what others wrote into
    // the file is on disk when it returns. False when it cannot be opened.
    virtual bool flushFile(const std::wstring& path) = 0;

    // CreateHardLinkW: gives an existing file a second name in the same
    // folder; both names then stand for the same bytes and attributes, and
    // removing or replacing one leaves the other. False when the name is
    // taken or the volume has no hard links.
    virtual bool createHardLink(const std::wstring& existing, const std::wstring& newName) = 0;

    // CreateFileW for DELETE access with every share mode, closed at once:
    // fails with a sharing violation while another program holds the file
    // against being renamed or deleted (a hold covers every name of the
    // file, its hard links too), after waiting for a short hold as the
    // others do. A swap asks it before it makes a name it could not take
    // back while the hold lasts.
    virtual bool openToRename(const std::wstring& path) = 0;

    // GetFileAttributesW / SetFileAttributesW: the read-only attribute of a
    // file. Setting it keeps every other attribute.
    virtual bool isReadOnly(const std::wstring& path) = 0;
    virtual bool setReadOnly(const std::wstring& path, bool readOnly) = 0;

    // GetFileAttributesExW: when the file or folder was last written
    // (ftLastWriteTime), in seconds since 1970 as Process::currentTimeSeconds
    // counts them; none when it cannot be looked at.
    virtual std::optional<std::int64_t> lastWriteTimeSeconds(const std::wstring& path) = 0;

    // GetWindowsDirectoryW: where bare profile-file names live.
    virtual std::wstring windowsDirectory() = 0;

    // The operations of installing a pack.

    // MoveFileExW with write-through and without replace-existing, for a
    // folder with all it holds: gives a finished pack its name in one step;
    // fails when a file or folder has that name (without case).
    virtual bool moveFolderNoReplace(const std::wstring& from, const std::wstring& to) = 0;

    // RemoveDirectoryW: removes an empty folder; fails on one that holds anything.
    virtual bool removeFolder(const std::wstring& path) = 0;

    // CreateFileW (CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE) of a temporary
    // name, closed at once: true when a new file could be made in the
    // folder (it is gone again); false for a missing folder or one this
    // user may not write, as below Program Files without administrator
    // rights. It sets no error code.
    virtual bool folderAcceptsNewFiles(const std::wstring& folder) = 0;
};

// GetPrivateProfileStringW's answer: the text stored (at most the buffer
// size - 1 characters) and the count the call returned.
struct ProfileText {
    std::wstring text;
    std::uint32_t count = 0;
};

class ProfileFiles {
public:
    virtual ~ProfileFiles() = default;

    // GetPrivateProfileStringW with a buffer of bufferChars characters.
    virtual ProfileText readString(const std::wstring& file, const std::wstring& section,
                                   const std::wstring& key, const std::wstring& defaultText,
                                   std::uint32_t bufferChars) = 0;

    // GetPrivateProfileIntW.
    virtual std::uint32_t readInt(const std::wstring& file, const std::wstring& section,
                                  const std::wstring& key, std::int32_t defaultValue) = 0;

    // GetPrivateProfileSectionW into a buffer of bufferChars characters:
    // the count it returns.
    virtual std::uint32_t readSection(const std::wstring& file, const std::wstring& section,
                                      std::uint32_t bufferChars) = 0;

    // WritePrivateProfileStringW.
    virtual bool writeString(const std::wstring& file, const std::wstring& section,
                             const std::wstring& key, const std::wstring& value) = 0;
};

enum class RegistryRoot { LocalMachine, CurrentUser };
enum class RegistryView { Default, Bits32, Bits64 };

class Registry {
public:
    virtual ~Registry() = default;

    // RegOpenKeyExW (KEY_QUERY_VALUE, plus the view flag) and
    // RegQueryValueExW of a string value, read whole. An empty value name
    // reads the key's default value. None when the key cannot be opened or
    // the value cannot be read.
    virtual std::optional<std::wstring> readString(RegistryRoot root, const std::wstring& key,
                                                   const std::wstring& valueName,
                                                   RegistryView view) = 0;
};

// The system folders the program asks for by their known-folder id.
enum class KnownFolder { ProgramFiles, ProgramFilesX86, ProgramData, Windows, LocalAppData };

class Process {
public:
    virtual ~Process() = default;

    // GetVersionExW: dwMajorVersion.
    virtual std::uint32_t osMajorVersion() = 0;
    // GetCommandLineW: the command line exactly as the process received it.
    virtual std::wstring commandLine() = 0;
    // GetModuleFileNameW(NULL), read whole: the full path of the running
    // executable, whatever name it was started by.
    virtual std::wstring modulePath() = 0;
    // GetCurrentDirectoryW / SetCurrentDirectoryW.
    virtual std::wstring currentDirectory() = 0;
    virtual bool setCurrentDirectory(const std::wstring& path) = 0;
    // GetEnvironmentVariableW: none when unset or empty.
    virtual std::optional<std::wstring> environmentVariable(const std::wstring& name) = 0;
    // Sleep.
    virtual void sleepMilliseconds(std::uint32_t milliseconds) = 0;
    // time(): the current time in whole seconds.
    virtual std::int64_t currentTimeSeconds() = 0;
    // QueryPerformanceCounter in milliseconds: a clock that only goes
    // forward, for how long the program's own work has taken.
    virtual std::uint64_t tickMilliseconds() = 0;
    // FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS)
    // in the user's language: the system's own sentence for an error code,
    // without the line break and blanks it ends with; empty when the system
    // has none.
    virtual std::wstring systemMessage(std::uint32_t code) = 0;
    // SHGetKnownFolderPath (FOLDERID_ProgramFiles, FOLDERID_ProgramFilesX86,
    // FOLDERID_ProgramData, FOLDERID_Windows, FOLDERID_LocalAppData): the
    // folder's full path, none where the system has no such folder.
    virtual std::optional<std::wstring> knownFolder(KnownFolder folder) = 0;
};

enum class MessageBoxButtons { Ok, YesNo };
enum class MessageBoxIcon { None, Information, Question };
enum class MessageBoxAnswer { Ok, Yes, No };

using WindowRef = std::uintptr_t;  // 0 stands for no window

class Desktop {
public:
    virtual ~Desktop() = default;

    // MessageBoxW without owner window.
    virtual MessageBoxAnswer messageBox(const std::wstring& text, const std::wstring& title,
                                        MessageBoxButtons buttons, MessageBoxIcon icon) = 0;
    // ShellExecuteW with the "open" verb, shown normally: true when the
    // system reports the start done (a result above 32). Most callers do
    // not look at it.
    virtual bool shellOpen(const std::wstring& file, const std::wstring& parameters,
                           const std::wstring& directory) = 0;
    // ShellExecuteExW with the "runas" verb, shown normally: starts the
    // program with administrator rights, after the system asked the user.
    // True when it started; false when the user refused or it failed.
    virtual bool shellRunAs(const std::wstring& file, const std::wstring& parameters,
                            const std::wstring& directory) = 0;
    // sndPlaySoundW with SND_ASYNC | SND_NODEFAULT: returns at once, a sound
    // already playing gives way, a file that cannot be played stays silent.
    virtual void playSound(const std::wstring& file) = 0;
    // FindWindowW by class name, no title.
    virtual WindowRef findTopLevelWindow(const std::wstring& className) = 0;
    // SendMessageW(WM_COMMAND, id, 0): returns once the window handled it.
    virtual void sendCommand(WindowRef window, std::uint32_t commandId) = 0;
};

// The whole boundary, handed to the logic as one bundle.
struct Platform {
    FileSystem& files;
    ProfileFiles& profiles;
    Registry& registry;
    Process& process;
    Desktop& desktop;
};

}  // namespace swaplin
