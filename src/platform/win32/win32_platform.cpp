/*
 * Answers the program's file, profile, registry, process and desktop requests through
 * wide-character Win32 calls and hands back plain C++ values. Many file operations give `retried`
 * a lambda that makes one attempt; it goes on to `retryWhileHeld` with the pauses, the error code
 * and a way to look at the target's state. An attempt that fails stores the thread's error through
 * `failed` in `lastError_`, which all methods of one file system share, so a code must be read
 * before the next operation replaces it. Simple questions, such as a file's size or version,
 * bypass the retry and leave that code alone.
 */
#include "platform/win32/win32_platform.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/win32/windows_api.h"

// The known-folder ids are defined here, not taken from a library.
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace swaplin::win32 {
// Wine exports this function from its own ntdll, while Windows has no such export. The module
// handle is borrowed, not counted, so there is nothing to free.
bool runningUnderWine() {
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// ---- files ----

void SleepPauses::pause(std::uint32_t milliseconds) { ::Sleep(milliseconds); }

namespace {

// A target as the wait for a hold sees it; `folder` when the operation
// works on a folder.
TargetState stateOf(const std::wstring& path, bool folder = false) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // Any failure to read the attributes counts as absent, not just a missing file.
    if (attributes == INVALID_FILE_ATTRIBUTES) return TargetState::Absent;
    // Tested before the folder bit, so a read-only folder is reported as ReadOnly whatever
    // `folder` says.
    if (attributes & FILE_ATTRIBUTE_READONLY) return TargetState::ReadOnly;
    if (!folder && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return TargetState::Folder;
    return TargetState::Present;
}

// Whether another program has the file open without letting others delete
// or rename it: the question a rename over it answers with access denied.
bool heldAgainstRenaming(const std::wstring& path) {
    // This open asks for the right to delete and shares everything itself, so the only sharing
    // conflict left is a handle that refuses delete sharing. The backup flag lets folders be
    // opened too.
    HANDLE file = ::CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
        return false;
    }
    // Other errors, such as a missing file, are not a hold and answer false.
    return ::GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace

// Must run straight after the failing call, before another system call changes the thread's error.
// It returns false so that callers can write `call != 0 || failed()`; in `return failed()` the
// code is saved before local handles are closed.
bool Win32FileSystem::failed() {
    lastError_ = ::GetLastError();
    return false;
}

// Binds an attempt to this object's pauses and error code. The attempt can run more than once, so
// it has to open its own handles and start from the beginning each time. With a null `statePath`
// the target is reported as Present without a look at the disk.
template <class Attempt>
bool Win32FileSystem::retried(HoldTarget target, const std::wstring* statePath, Attempt&& attempt, bool folder) {
    return retryWhileHeld(pauses_, lastError_, target, attempt, [statePath, folder] {
        return statePath ? stateOf(*statePath, folder) : TargetState::Present;
    });
}

// Asks for the needed size first, then fills a buffer of that size. If the first call fails, the
// path comes back as it was given.
std::wstring Win32FileSystem::fullPath(const std::wstring& path) {
    DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::vector<wchar_t> buffer(size + 1);
    DWORD length = ::GetFullPathNameW(path.c_str(), size + 1, buffer.data(), nullptr);
    return std::wstring(buffer.data(), length);
}

// Any match counts, folders included; a pattern such as `folder\*` can be satisfied by the "."
// entry alone. The find handle is closed on return.
bool Win32FileSystem::firstEntryExists(const std::wstring& pattern) {
    WIN32_FIND_DATAW data;
    FindHandle find(::FindFirstFileW(pattern.c_str(), &data));
    return find.valid();
}

// Gives nullopt with the error code kept when the search can't start, which includes a pattern
// that matches nothing. The entries "." and ".." are not filtered out, so a caller that walks down
// folders has to skip them.
std::optional<std::vector<DirectoryEntry>> Win32FileSystem::listDirectory(const std::wstring& pattern) {
    WIN32_FIND_DATAW data;
    FindHandle find(::FindFirstFileW(pattern.c_str(), &data));
    if (!find.valid()) {
        failed();
        return std::nullopt;
    }
    std::vector<DirectoryEntry> entries;
    // The first entry is already in `data` from the opening call, so it is stored before the next
    // one is asked for.
    do {
        // A folder link or junction has both flags set, which lets a caller tell it from a real
        // folder before descending.
        entries.push_back({data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                           (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
    } while (::FindNextFileW(find.get(), &data));
    return entries;
}

// Makes one level only; the parent must exist. A folder that is already there is a failure with
// its own error code, not a success.
std::uint32_t Win32FileSystem::createDirectory(const std::wstring& path) {
    const bool made = retried(HoldTarget::New, &path, [&] {
        return ::CreateDirectoryW(path.c_str(), nullptr) != 0 || failed();
    });
    // The stored code is consulted only after a failure, since after a success it need not
    // describe this call.
    return made ? kErrorSuccess : lastError_;
}

std::optional<FileVersion> Win32FileSystem::productVersion(const std::wstring& path) {
    DWORD ignored = 0;
    DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return std::nullopt;
    std::vector<unsigned char> info(size);
    if (!::GetFileVersionInfoW(path.c_str(), 0, size, info.data())) return std::nullopt;
    // Will point into `info`, so the numbers must be copied out while that buffer lives.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    if (!::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) || !fixed ||
        fixedSize < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    return FileVersion{fixed->dwProductVersionMS, fixed->dwProductVersionLS};
}

// The content is set only once an attempt has reached the end of the file, so a partial read is
// never returned. An empty file gives an empty string, not nullopt.
std::optional<std::string> Win32FileSystem::readFile(const std::wstring& path) {
    std::optional<std::string> content;
    retried(HoldTarget::Existing, &path, [&] {
        // Other programs may go on reading and writing, but can't delete or rename the file while
        // it is being read.
        FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) return failed();
        // Read straight into a buffer of the file's size and a byte, the
        // room to meet its end: a large file is not grown and copied a
        // piece at a time. A file that grows meanwhile is read to its end.
        LARGE_INTEGER size{};
        // A 10-byte file gets 11 bytes: the first read brings 10, the second finds the end in the
        // spare byte, and the buffer never grows. If the size can't be had, reading starts with
        // 65536 bytes.
        std::string bytes(::GetFileSizeEx(file.get(), &size) ? static_cast<std::size_t>(size.QuadPart) + 1 : 65536, '\0');
        std::size_t done = 0;
        for (;;) {
            // Grows by half, but by at least 65536: a full 11-byte buffer becomes 65547 bytes.
            // Growing in proportion keeps the number of copies low for large files.
            if (done == bytes.size()) bytes.resize(done + std::max<std::size_t>(done / 2, 65536));
            DWORD read = 0;
            // ReadFile counts in 32 bits, so one request is capped at 1 GiB and the cast loses
            // nothing.
            const auto room = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
            // A part locked by another program fails the read (a lock violation).
            if (!::ReadFile(file.get(), bytes.data() + done, room, &read, nullptr)) return failed();
            // A successful read of no bytes is how the end of the file shows.
            if (read == 0) break;
            done += read;
        }
        bytes.resize(done);
        content = std::move(bytes);
        return true;
    });
    return content;
}

// Opens the file with `disposition` and writes the bytes, flushed.
bool Win32FileSystem::writeWith(const std::wstring& path, const std::string& bytes, std::uint32_t disposition) {
    // Shares nothing: the open fails while another program has the file open, and nobody can open
    // it half written.
    FileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return failed();
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        // At most 1 MiB goes out per call, and `done` advances by what was really written, which
        // may be less.
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        if (!::WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr)) return failed();
        // A write that succeeds with no bytes would repeat for ever. It leaves no error of its
        // own, so one is set by hand.
        if (written == 0) {
            ::SetLastError(ERROR_WRITE_FAULT);
            return failed();
        }
        done += written;
    }
    // Success is reported only after the system has flushed the data to the device. Empty input
    // skips the loop and leaves an empty file.
    return ::FlushFileBuffers(file.get()) != 0 || failed();
}

// CREATE_ALWAYS empties an existing file as it opens it, before the first new byte is written.
// `replaceFile` instead swaps in a file that is already complete.
bool Win32FileSystem::writeFile(const std::wstring& path, const std::string& bytes) {
    return retried(HoldTarget::NewWhenAbsent, &path, [&] { return writeWith(path, bytes, CREATE_ALWAYS); });
}

// CREATE_NEW checks for the name and takes it in one step, so an existing file makes the call fail
// and is left untouched.
bool Win32FileSystem::createNewFile(const std::wstring& path, const std::string& bytes) {
    return retried(HoldTarget::New, &path, [&] { return writeWith(path, bytes, CREATE_NEW); });
}

namespace {

// A new file's handle, written a chunk at a time; its failures go to the
// file system's last error.
class Win32NewFile final : public NewFile {
public:
    // Takes over the handle. The error code is a reference into the file system object, which
    // therefore has to outlive this one.
    Win32NewFile(HANDLE handle, std::uint32_t& lastError) : handle_(handle), lastError_(lastError) {}
    // Closes a handle the caller left open, but can't report a failure; call `close` to learn of
    // one. The file itself stays on disk.
    ~Win32NewFile() override {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }

    // Returns true only when all the bytes were taken; a size of zero succeeds at once. Unlike
    // `writeWith`, it does not flush.
    bool write(const char* bytes, std::size_t size) override {
        for (std::size_t done = 0; done < size;) {
            DWORD written = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
            if (!::WriteFile(handle_, bytes + done, chunk, &written, nullptr)) return failed();
            if (written == 0) {
                ::SetLastError(ERROR_WRITE_FAULT);
                return failed();
            }
            done += written;
        }
        return true;
    }

    // The member is cleared before the handle is closed, so the destructor won't close it a second
    // time, even if this call fails.
    bool close() override {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return ::CloseHandle(handle) != 0 || failed();
    }

private:
    bool failed() {
        lastError_ = ::GetLastError();
        return false;
    }

    HANDLE handle_;
    std::uint32_t& lastError_;
};

}  // namespace

// The handle lives outside the lambda so that it survives a successful attempt. It shares nothing,
// so other programs can't open the file until the returned object closes it. Returns null on
// failure, with the error code kept.
std::unique_ptr<NewFile> Win32FileSystem::createNewFileForWriting(const std::wstring& path) {
    HANDLE handle = INVALID_HANDLE_VALUE;
    retried(HoldTarget::New, &path, [&] {
        handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        return handle != INVALID_HANDLE_VALUE || failed();
    });
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<Win32NewFile>(handle, lastError_);
}

// Reads the size without opening the file's data. A folder or an unreadable path gives nullopt,
// which keeps it apart from an empty file's zero.
std::optional<std::uint64_t> Win32FileSystem::fileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    // The high half is widened before the shift, as a 32-bit value can't be shifted by 32. High 1
    // and low 5 give 4294967301.
    return static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// The state looked at between attempts is that of the destination, not of the source. With
// `failIfExists` an existing destination is an error and keeps its content.
bool Win32FileSystem::copyFile(const std::wstring& from, const std::wstring& to, bool failIfExists) {
    return retried(HoldTarget::NewWhenAbsent, &to, [&] {
        return ::CopyFileW(from.c_str(), to.c_str(), failIfExists ? TRUE : FALSE) != 0 || failed();
    });
}

// Renames the replacement over the target, so its old name is gone after success. Copying is not
// allowed as a fallback, so both paths must be on the same volume. Write-through makes the call
// wait until the move is on disk.
bool Win32FileSystem::replaceFile(const std::wstring& replacement, const std::wstring& target) {
    return retried(HoldTarget::Existing, &target, [&] {
        // Windows refuses to replace a read-only file; Wine lets root do it,
        // so the attribute is honoured here explicitly.
        DWORD attributes = ::GetFileAttributesW(target.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
            ::SetLastError(ERROR_ACCESS_DENIED);
            return failed();
        }
        if (::MoveFileExW(replacement.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        // Saved first, because the probe below opens the file and would overwrite the thread's
        // error.
        failed();
        // A rename over a file that another program holds says access
        // denied; the reason given is the hold.
        if (lastError_ == ERROR_ACCESS_DENIED && heldAgainstRenaming(target)) lastError_ = ERROR_SHARING_VIOLATION;
        return false;
    });
}

bool Win32FileSystem::deleteFile(const std::wstring& path) {
    return retried(HoldTarget::Existing, &path, [&] { return ::DeleteFileW(path.c_str()) != 0 || failed(); });
}

// Makes a single attempt, without the wait for holds that `deleteFile` has.
bool Win32FileSystem::moveToRecycleBin(const std::wstring& path) {
    // The shell needs a full path to keep the file for undo, and a list of
    // paths ended by an empty one.
    std::wstring from = fullPath(path);
    // This is the first terminator; `c_str()` supplies the second, which ends the list.
    from.push_back(L'\0');
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    // The undo flag is what sends the file to the bin instead of deleting it; the others keep the
    // shell from showing prompts, errors or progress.
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    const int result = ::SHFileOperationW(&operation);
    // A zero result is not enough: the file must also be gone. Otherwise a code from 1 to 0x70 is
    // kept, so 2 stays "file not found", while 0 or 0x75 becomes access denied.
    if (result == 0 && !operation.fAnyOperationsAborted && ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return true;
    // The shell's own codes above 0x70 are no system errors; below, they are.
    lastError_ = result > 0 && result < 0x71 ? static_cast<std::uint32_t>(result) : ERROR_ACCESS_DENIED;
    return false;
}

std::wstring Win32FileSystem::windowsDirectory() {
    wchar_t buffer[MAX_PATH + 1];
    UINT length = ::GetWindowsDirectoryW(buffer, MAX_PATH + 1);
    // For a path that doesn't fit, the call returns the size it needs, and the buffer can't be
    // used; that case gives an empty string, as a failure does.
    return std::wstring(buffer, length <= MAX_PATH ? length : 0);
}

std::optional<std::wstring> Win32FileSystem::createTemporaryFile(const std::wstring& folder,
                                                                 const std::wstring& prefix) {
    wchar_t buffer[MAX_PATH + 1];
    const bool made = retried(HoldTarget::New, &folder, [&] {
        // The zero lets the system pick a unique name and create the empty file at once, which
        // reserves it. The caller has to remove the file. No more than three characters of the
        // prefix are used.
        return ::GetTempFileNameW(folder.c_str(), prefix.c_str(), 0, buffer) != 0 || failed();
    });
    if (!made) return std::nullopt;
    return std::wstring(buffer);
}

// Without the replace flag an existing `to` makes the move fail, and without the copy flag so does
// a move to another volume. The retry does not look at either path's state.
bool Win32FileSystem::moveFileNoReplace(const std::wstring& from, const std::wstring& to) {
    return retried(HoldTarget::Existing, nullptr, [&] {
        return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0 || failed();
    });
}

// Opened for writing only because flushing requires that right; no content changes. It serves
// files whose bytes were written through another handle, already closed.
bool Win32FileSystem::flushFile(const std::wstring& path) {
    return retried(HoldTarget::Existing, &path, [&] {
        FileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) return failed();
        return ::FlushFileBuffers(file.get()) != 0 || failed();
    });
}

// Afterwards both names lead to the same file, so a change through one shows through the other.
// The system call takes the new name first, the reverse of this method's order.
bool Win32FileSystem::createHardLink(const std::wstring& existing, const std::wstring& newName) {
    return retried(HoldTarget::Existing, &existing, [&] {
        return ::CreateHardLinkW(newName.c_str(), existing.c_str(), nullptr) != 0 || failed();
    });
}

// Asks the same question as `heldAgainstRenaming`, but waits for a hold to end and keeps the error
// code. The handle is closed at once, so a yes reserves nothing for the rename that follows.
bool Win32FileSystem::openToRename(const std::wstring& path) {
    return retried(HoldTarget::Existing, &path, [&] {
        FileHandle file(::CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        return file.get() != INVALID_HANDLE_VALUE || failed();
    });
}

// A missing file answers false; a folder with the attribute set answers true.
bool Win32FileSystem::isReadOnly(const std::wstring& path) { return stateOf(path) == TargetState::ReadOnly; }

// Starts from the current attributes, so that others such as hidden or system are kept.
bool Win32FileSystem::setReadOnly(const std::wstring& path, bool readOnly) {
    return retried(HoldTarget::Existing, nullptr, [&] {
        DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return failed();
        attributes = readOnly ? (attributes | FILE_ATTRIBUTE_READONLY) : (attributes & ~FILE_ATTRIBUTE_READONLY);
        // Clearing the only attribute leaves 0; FILE_ATTRIBUTE_NORMAL is the value that stands for
        // a file with no others.
        return ::SetFileAttributesW(path.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL) != 0 || failed();
    });
}

std::optional<std::int64_t> Win32FileSystem::lastWriteTimeSeconds(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    // 100-ns ticks since 1601; 1970 began 11644473600 seconds later.
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    // Whole seconds, rounded down. 116444736010000000 ticks are 11644473601 seconds, which gives
    // 1. The cast to signed comes before the subtraction, so times before 1970 come out negative.
    return static_cast<std::int64_t>(ticks / 10000000) - 11644473600;
}

// On one volume a folder moves with its content as a single rename; a move to another volume
// fails. An existing `to` is not replaced.
bool Win32FileSystem::moveFolderNoReplace(const std::wstring& from, const std::wstring& to) {
    return retried(HoldTarget::Existing, nullptr, [&] {
        return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0 || failed();
    });
}

// Removes an empty folder only. The final `true` makes `stateOf` treat a folder as the expected
// target, so it reports Present and not Folder.
bool Win32FileSystem::removeFolder(const std::wstring& path) {
    return retried(
        HoldTarget::Existing, &path, [&] { return ::RemoveDirectoryW(path.c_str()) != 0 || failed(); }, true);
}

bool Win32FileSystem::folderAcceptsNewFiles(const std::wstring& folder) {
    // A question, not a write: it waits for no hold and keeps no error code.
    // The file is made and removed by the system in one go, under a name of
    // the program's temporary files, so that nothing of it can stay behind.
    std::wstring base = folder;
    // An empty folder stays empty, so the bare name is then tried in the current directory.
    if (!base.empty() && base.back() != L'\\') base += L'\\';
    // Mixing process id and time makes it unlikely that two processes start with the same name.
    const DWORD seed = ::GetCurrentProcessId() ^ ::GetTickCount();
    for (DWORD attempt = 0; attempt < 16; ++attempt) {
        // The longest name, SWtFFFF.tmp, takes 11 characters and its terminator. The mask keeps
        // the number to four digits: after FFFF comes 0.
        wchar_t name[16];
        ::wsprintfW(name, L"SWt%X.tmp", (seed + attempt) & 0xFFFF);
        const HANDLE file = ::CreateFileW((base + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file);
            return true;
        }
        // Only a name already taken is worth another try; any other error is itself the answer no.
        if (::GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    return false;
}

// ---- profile files ----

ProfileText Win32ProfileFiles::readString(const std::wstring& file, const std::wstring& section,
                                          const std::wstring& key, const std::wstring& defaultText,
                                          std::uint32_t bufferChars) {
    ProfileText result;
    // The text length below is capped at `bufferChars - 1`, which needs room for at least the
    // terminator.
    if (bufferChars == 0) return result;
    std::vector<wchar_t> buffer(bufferChars, L'\0');
    // The count leaves out the terminator. A text too long for the buffer is cut and counted as
    // `bufferChars - 1`, so that count can mean a cut text.
    result.count = ::GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultText.c_str(), buffer.data(),
                                              bufferChars, file.c_str());
    result.text.assign(buffer.data(), std::min<std::uint32_t>(result.count, bufferChars - 1));
    return result;
}

std::uint32_t Win32ProfileFiles::readInt(const std::wstring& file, const std::wstring& section,
                                         const std::wstring& key, std::int32_t defaultValue) {
    // The result is unsigned: a default of -1 comes back as 4294967295, and the caller has to
    // convert it.
    return ::GetPrivateProfileIntW(section.c_str(), key.c_str(), defaultValue, file.c_str());
}

std::uint32_t Win32ProfileFiles::readSection(const std::wstring& file, const std::wstring& section,
                                             std::uint32_t bufferChars) {
    // The section's text is thrown away and just its length is returned. The extra character keeps
    // the buffer from being empty when `bufferChars` is 0.
    std::vector<wchar_t> buffer(bufferChars + 1, L'\0');
    return ::GetPrivateProfileSectionW(section.c_str(), buffer.data(), bufferChars, file.c_str());
}

bool Win32ProfileFiles::writeString(const std::wstring& file, const std::wstring& section,
                                    const std::wstring& key, const std::wstring& value) {
    // A null value would delete the key, but `c_str()` is never null, so an empty `value` writes
    // an empty entry.
    return ::WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str()) != 0;
}

// ---- registry ----

std::optional<std::wstring> Win32Registry::readString(RegistryRoot root, const std::wstring& key,
                                                      const std::wstring& valueName, RegistryView view) {
    // With neither flag added, the key is looked up in the view that belongs to the process
    // itself.
    REGSAM access = KEY_QUERY_VALUE;
    if (view == RegistryView::Bits32) access |= KEY_WOW64_32KEY;
    if (view == RegistryView::Bits64) access |= KEY_WOW64_64KEY;
    RegistryKey opened;
    HKEY rootKey = root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    if (::RegOpenKeyExW(rootKey, key.c_str(), 0, access, opened.receive()) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0, size = 0;
    // A null name asks for the key's default value.
    const wchar_t* name = valueName.empty() ? nullptr : valueName.c_str();
    if (::RegQueryValueExW(opened.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    // Strings with variables are accepted, but names such as %PATH% in them are returned
    // unexpanded.
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    // Stored strings need not end in a terminator, so there is room for one more. "abc" stored as
    // 6 bytes gets 4 characters, and the terminator goes to index 3.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    // Offers the size first reported, not the whole buffer, so the index below stays in range. A
    // value that has grown since then fails the second query.
    DWORD bytes = size;
    if (::RegQueryValueExW(opened.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes) !=
        ERROR_SUCCESS)
        return std::nullopt;
    buffer[bytes / sizeof(wchar_t)] = L'\0';
    return std::wstring(buffer.data());  // up to the first terminator
}

// ---- process ----

std::uint32_t Win32Process::osMajorVersion() {
    // The answer depends on the program's manifest: without an entry for newer systems, Windows
    // reports an older version. Zero means the call failed.
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!::GetVersionExW(&info)) return 0;
#pragma GCC diagnostic pop
    return info.dwMajorVersion;
}

std::wstring Win32Process::commandLine() { return ::GetCommandLineW(); }

std::wstring Win32Process::modulePath() {
    // The call cuts the path to the buffer and says so only by filling it.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::wstring();
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        // The buffer doubles from 260, so 33280 characters is the last size tried.
        if (buffer.size() > 32768) return std::wstring();  // longer than any Windows path
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring Win32Process::currentDirectory() {
    DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    std::vector<wchar_t> buffer(size + 1);
    DWORD length = ::GetCurrentDirectoryW(size + 1, buffer.data());
    return std::wstring(buffer.data(), length);
}

// The current directory belongs to the whole process, so this changes how relative paths resolve
// in all its threads.
bool Win32Process::setCurrentDirectory(const std::wstring& path) { return ::SetCurrentDirectoryW(path.c_str()) != 0; }

std::optional<std::wstring> Win32Process::environmentVariable(const std::wstring& name) {
    DWORD size = ::GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size == 0) return std::nullopt;
    std::vector<wchar_t> buffer(size + 1);
    DWORD length = ::GetEnvironmentVariableW(name.c_str(), buffer.data(), size + 1);
    // A variable that is set but empty has size 1 and length 0, so it is reported like one that is
    // not set.
    if (length == 0) return std::nullopt;
    return std::wstring(buffer.data(), length);
}

void Win32Process::sleepMilliseconds(std::uint32_t milliseconds) { ::Sleep(milliseconds); }

// Counts from 1970, like `lastWriteTimeSeconds`, so the two can be compared.
std::int64_t Win32Process::currentTimeSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::uint64_t Win32Process::tickMilliseconds() {
    LARGE_INTEGER count{}, frequency{};
    // Either clock starts at an arbitrary point, so just the differences between two readings mean
    // something.
    if (!::QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0 || !::QueryPerformanceCounter(&count))
        return ::GetTickCount64();
    const auto ticks = static_cast<std::uint64_t>(count.QuadPart);
    const auto perSecond = static_cast<std::uint64_t>(frequency.QuadPart);
    // Whole seconds and remainder are scaled apart, so that a large count times 1000 can't
    // overflow. At 10000000 ticks a second, 25000000 ticks give 2000 + 500 = 2500.
    return ticks / perSecond * 1000 + ticks % perSecond * 1000 / perSecond;
}

std::wstring Win32Process::systemMessage(std::uint32_t code) {
    wchar_t* text = nullptr;
    // The call allocates the text and stores its address in `text`, hence the cast of a pointer to
    // a pointer. Inserts such as %1 stay as they are, since no arguments are passed for them.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || !text) return std::wstring();
    std::wstring message(text, length);
    ::LocalFree(text);
    // System messages usually end in a line break, which is cut here along with blanks.
    const std::size_t end = message.find_last_not_of(L" \t\r\n");
    message.erase(end == std::wstring::npos ? 0 : end + 1);
    return message;
}

std::optional<std::wstring> Win32Process::knownFolder(KnownFolder folder) {
    const KNOWNFOLDERID* id = nullptr;
    // `id` is dereferenced after the switch, so a new KnownFolder value needs its own case here.
    switch (folder) {
        case KnownFolder::ProgramFiles: id = &FOLDERID_ProgramFiles; break;
        case KnownFolder::ProgramFilesX86: id = &FOLDERID_ProgramFilesX86; break;
        case KnownFolder::ProgramData: id = &FOLDERID_ProgramData; break;
        case KnownFolder::Windows: id = &FOLDERID_Windows; break;
        case KnownFolder::LocalAppData: id = &FOLDERID_LocalAppData; break;
    }
    wchar_t* path = nullptr;
    // With this flag the path is returned even if the folder does not exist.
    const HRESULT result = ::SHGetKnownFolderPath(*id, KF_FLAG_DONT_VERIFY, nullptr, &path);
    std::optional<std::wstring> answer;
    if (SUCCEEDED(result) && path) answer = std::wstring(path);
    ::CoTaskMemFree(path);
    return answer;
}

// ---- desktop ----

MessageBoxAnswer Win32Desktop::messageBox(const std::wstring& text, const std::wstring& title,
                                          MessageBoxButtons buttons, MessageBoxIcon icon) {
    UINT style = buttons == MessageBoxButtons::YesNo ? MB_YESNO : MB_OK;
    if (icon == MessageBoxIcon::Information) style |= MB_ICONINFORMATION;
    if (icon == MessageBoxIcon::Question) style |= MB_ICONQUESTION;
    // A Yes/No box offers no other way out, so for it Ok means that the box could not be shown.
    switch (::MessageBoxW(nullptr, text.c_str(), title.c_str(), style)) {
        case IDYES: return MessageBoxAnswer::Yes;
        case IDNO: return MessageBoxAnswer::No;
        default: return MessageBoxAnswer::Ok;
    }
}

bool Win32Desktop::shellOpen(const std::wstring& file, const std::wstring& parameters,
                             const std::wstring& directory) {
    HINSTANCE result =
        ::ShellExecuteW(nullptr, L"open", file.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                        directory.empty() ? nullptr : directory.c_str(), SW_SHOWNORMAL);
    // The result is a status number in the shape of a handle: above 32 means success. It must not
    // be used or freed as a handle.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

bool Win32Desktop::shellRunAs(const std::wstring& file, const std::wstring& parameters,
                              const std::wstring& directory) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // Makes the call finish the launch before it returns, which matters if the calling thread ends
    // soon after.
    info.fMask = SEE_MASK_NOASYNC;
    info.lpVerb = L"runas";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.lpDirectory = directory.empty() ? nullptr : directory.c_str();
    info.nShow = SW_SHOWNORMAL;
    // False also covers a user who declines the elevation prompt.
    return ::ShellExecuteExW(&info) != FALSE;
}

void Win32Desktop::playSound(const std::wstring& file) {
    // winmm, and the audio drivers it sets up, only once a sound plays.
    using SndPlaySound = BOOL(WINAPI*)(LPCWSTR, UINT);
    // Looked up once, on the first call, and kept. The library is never released, as a sound may
    // still be playing from it after the call returns.
    static const auto play = reinterpret_cast<SndPlaySound>(
        reinterpret_cast<void*>(::GetProcAddress(::LoadLibraryW(L"winmm.dll"), "sndPlaySoundW")));
    // Returns at once while the sound plays; a file that can't be found stays silent instead of
    // giving the system's default sound.
    if (play) play(file.c_str(), SND_ASYNC | SND_NODEFAULT);
}

// Matches the class name alone, whatever the title, and windows of other processes count. The
// result is zero if there is none.
WindowRef Win32Desktop::findTopLevelWindow(const std::wstring& className) {
    return reinterpret_cast<WindowRef>(::FindWindowW(className.c_str(), nullptr));
}

void Win32Desktop::sendCommand(WindowRef window, std::uint32_t commandId) {
    ::SendMessageW(reinterpret_cast<HWND>(window), WM_COMMAND, MAKEWPARAM(commandId, 0), 0);
}

}  // namespace swaplin::win32
