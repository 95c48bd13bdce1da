// Windows paths on real Linux folders.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "platform/host/host_platform.h"
#include "platform/host/names.h"
#include "platform/utf8.h"

namespace swaplin::host {
namespace {

bool hasWildcards(const std::wstring& name) { return name.find_first_of(L"*?") != std::wstring::npos; }

std::vector<std::wstring> splitComponents(const std::wstring& rest) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find(L'\\', start);
        if (end == std::wstring::npos) end = rest.size();
        if (end > start) parts.push_back(rest.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

struct RealEntry {
    std::wstring name;
    std::string realName;
    bool isDirectory;
    bool isLink;       // a symbolic link: a reparse point on Windows
    std::wstring key;  // the name folded, for the order
};

// The entries of a real directory without "." and "..", in the order of
// their names without case (as NTFS delivers them).
std::vector<RealEntry> entriesIn(const std::string& directory) {
    std::vector<RealEntry> read;
    if (DIR* dir = ::opendir(directory.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            bool folder = entry->d_type == DT_DIR;
            if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) folder = isDirectory(directory + "/" + name);
            std::wstring wide = fromUtf8(name);
            std::wstring key = wide;
            for (auto& c : key) c = foldAscii(c);
            read.push_back(RealEntry{std::move(wide), std::move(name), folder, entry->d_type == DT_LNK, std::move(key)});
        }
        ::closedir(dir);
    }
    // Sorted as views of the keys with their positions, so that no names
    // move while they are compared.
    struct Place {
        std::wstring_view key;
        std::size_t index;
    };
    std::vector<Place> order;
    order.reserve(read.size());
    for (std::size_t i = 0; i < read.size(); ++i) order.push_back({read[i].key, i});
    std::sort(order.begin(), order.end(), [&read](const Place& a, const Place& b) {
        const int byKey = a.key.compare(b.key);
        return byKey != 0 ? byKey < 0 : read[a.index].realName < read[b.index].realName;
    });
    std::vector<RealEntry> entries;
    entries.reserve(read.size());
    for (const Place& place : order) entries.push_back(std::move(read[place.index]));
    return entries;
}

// A path that is already full: "X:\" and then names, with no "/", no empty
// name and no "." or ".." (a last "\" is kept). Nearly every path the
// program hands over has this form, and it needs no taking apart.
bool isFullForm(const std::wstring& path) {
    if (path.size() < 3 || path[1] != L':' || path[2] != L'\\') return false;
    // A name between two backslashes: not empty, not "." or "..".
    auto proper = [&path](std::size_t start, std::size_t end) {
        const std::size_t length = end - start;
        return length > 2 || (length == 1 && path[start] != L'.') ||
               (length == 2 && !(path[start] == L'.' && path[start + 1] == L'.'));
    };
    std::size_t start = 3;
    for (std::size_t i = 3; i < path.size(); ++i) {
        const wchar_t c = path[i];
        if (c == L'/') return false;
        if (c != L'\\') continue;
        if (!proper(start, i)) return false;
        start = i + 1;
    }
    return start == path.size() || proper(start, path.size());  // a last backslash is kept
}

// The real path of a full Windows path, letter for letter, on the real
// folder of its drive: "X:\a\b\" is "<drive>/a/b".
std::string literalOfFull(const std::string& driveFolder, const std::wstring& full) {
    std::size_t end = full.size();
    while (end > 2 && full[end - 1] == L'\\') --end;
    std::string real;
    real.reserve(driveFolder.size() + end);
    real = driveFolder;
    real.resize(driveFolder.size() + (end > 2 ? end - 2 : 0));
    char* out = real.data() + driveFolder.size();
    for (std::size_t i = 2; i < end; ++i) {
        const wchar_t c = full[i];
        if (c >= 0x80) {  // names beyond ASCII: the rest as UTF-8
            real.resize(static_cast<std::size_t>(out - real.data()));
            for (; i < end; ++i) appendUtf8(real, static_cast<std::uint32_t>(full[i] == L'\\' ? L'/' : full[i]));
            break;
        }
        *out++ = c == L'\\' ? '/' : static_cast<char>(c);
    }
    return real;
}

// Whether a real name, as the folder gives it, answers to `name` without
// case: sameNoCase of its decoding, which a name of ASCII alone (nearly
// every one) needs no decoding for.
bool answersTo(const char* realName, const std::wstring& name) {
    std::size_t i = 0;
    for (; realName[i] != 0; ++i) {
        const auto byte = static_cast<unsigned char>(realName[i]);
        if (byte >= 0x80) return sameNoCase(fromUtf8(realName), name);
        if (i >= name.size() || foldAscii(static_cast<wchar_t>(byte)) != foldAscii(name[i])) return false;
    }
    return i == name.size();
}

// The real name of an entry of a real folder that matches `name` without
// case (the first in the folder's order); the name as written when none does.
std::string nameWithoutCase(const std::string& folder, const std::wstring& name) {
    // One pass over the folder, nothing decoded or sorted: a new name is
    // looked up for each file an install makes, and mostly no entry or
    // one answers; only several need the folder's order to choose.
    std::vector<std::string> answering;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view real = entry->d_name;
            if (real != "." && real != ".." && answersTo(entry->d_name, name)) answering.emplace_back(real);
        }
        ::closedir(dir);
    }
    if (answering.size() <= 1) return answering.empty() ? toUtf8(name) : answering.front();
    for (const auto& entry : entriesIn(folder))
        if (sameNoCase(entry.name, name)) return entry.realName;
    return toUtf8(name);
}

bool isDriveRoot(const std::wstring& full) { return full.size() == 3 && full[1] == L':' && full[2] == L'\\'; }

// Splits "X:\a\b" into its folder "X:\a" and last component "b".
void splitLast(const std::wstring& full, std::wstring& folder, std::wstring& last) {
    std::size_t at = full.rfind(L'\\');
    folder = full.substr(0, at);
    if (folder.size() == 2) folder += L'\\';
    last = full.substr(at + 1);
}

// Writes the whole file; `flush` as FlushFileBuffers, which CopyFileW and
// the profile-file writes do not do. 0, or the errno of the failure.
// `onlyNew` fails with EEXIST where there is a file already.
int writeAll(const std::string& path, const std::string& bytes, bool flush = true, bool onlyNew = false) {
    // Cut to its new length after the write rather than emptied first: a
    // file emptied and written again is flushed by the host's file system
    // on its own, which Windows does not do.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | (onlyNew ? O_EXCL : 0), 0644);
    if (fd < 0) return errno;
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return error;
        }
        done += static_cast<std::size_t>(n);
    }
    int error = 0;
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || (flush && ::fsync(fd) != 0)) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

// The Win32 code the system gives for what errno says.
std::uint32_t codeOfErrno(int error) {
    switch (error) {
        case 0: return kErrorSuccess;
        case ENOENT: return kErrorFileNotFound;
        case ENOTDIR: return kErrorPathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR: return kErrorAccessDenied;
        case EEXIST: return kErrorAlreadyExists;
        case ENOTEMPTY: return kErrorDirectoryNotEmpty;
        case EBUSY:
        case ETXTBSY: return kErrorSharingViolation;
        case ENOLCK:
        case EDEADLK: return kErrorLockViolation;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return kErrorDiskFull;
        case EROFS: return kErrorWriteProtect;
        case EXDEV: return kErrorNotSameDevice;
        case ENAMETOOLONG: return kErrorFilenameTooLong;
        case EINVAL: return kErrorInvalidParameter;
        case ELOOP: return kErrorInvalidName;
        case EMFILE:
        case ENFILE: return kErrorTooManyOpenFiles;
        case ENOMEM: return kErrorNotEnoughMemory;
        case EIO: return kErrorIoDevice;
        default: return kErrorGeneralFailure;
    }
}

// A path without its last name.
std::string parentOf(const std::string& real) {
    const std::size_t slash = real.rfind('/');
    return slash == std::string::npos ? std::string(".") : real.substr(0, slash);
}

bool endsWithNoCase(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && sameNoCase(text.substr(text.size() - end.size()), end);
}

}  // namespace

std::string toUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) appendUtf8(out, static_cast<std::uint32_t>(wc));
    return out;
}

std::wstring fromUtf8(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        std::uint32_t c = extra == 0 ? b : (b & (0x3F >> extra));
        if (extra > 0 && i + extra >= text.size()) {
            out += static_cast<wchar_t>(b);  // cut sequence: keep the byte
            ++i;
            continue;
        }
        for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out += static_cast<wchar_t>(c);
        i += extra + 1;
    }
    return out;
}

bool wildcardMatch(const std::wstring& pattern, const std::wstring& name) {
    if (pattern == L"*.*" || pattern == L"*") return true;
    // Classic two-pointer match with backtracking to the last star.
    std::size_t p = 0, n = 0, star = std::wstring::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || foldAscii(pattern[p]) == foldAscii(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            mark = n;
        } else if (star != std::wstring::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    return p == pattern.size();
}

void HostFileSystem::mapDrive(wchar_t letter, const std::string& hostDirectory) {
    drives_[foldAscii(letter)] = hostDirectory;
}

// ---- failures and holds ----

void HostFileSystem::ClockPauses::pause(std::uint32_t milliseconds) {
    files_.clockMilliseconds += milliseconds;
    files_.pausedMilliseconds += milliseconds;
    if (files_.onPause) files_.onPause(milliseconds);
}

void HostFileSystem::failNext(FileOperation operation, unsigned times, std::uint32_t code, const std::wstring& pathEnd) {
    if (times > 0) injectedFailures_.push_back({operation, times, code, pathEnd});
}

void HostFileSystem::holdFile(const std::wstring& path, std::uint32_t milliseconds, unsigned refusals) {
    const std::string real = resolve(path);
    if (real.empty() || refusals == 0) return;
    struct stat held {};
    const bool known = ::stat(real.c_str(), &held) == 0;
    holds_.push_back({real, known ? static_cast<std::uint64_t>(held.st_dev) : 0,
                      known ? static_cast<std::uint64_t>(held.st_ino) : 0, clockMilliseconds + milliseconds, refusals});
}

void HostFileSystem::releaseHolds() {
    injectedFailures_.clear();
    holds_.clear();
}

bool HostFileSystem::fails(const char* operation, const std::wstring& path) {
    if (!failWhen || !failWhen(operation, path)) return false;
    // A volume without hard links does not know the call.
    lastError_ = std::string_view(operation) == "link" ? kErrorInvalidFunction : kErrorAccessDenied;
    return true;
}

bool HostFileSystem::injectedSlow(FileOperation operation, const std::wstring& path, const std::wstring* otherPath) {
    for (auto rule = injectedFailures_.begin(); rule != injectedFailures_.end(); ++rule) {
        if (rule->operation != operation) continue;
        if (!rule->pathEnd.empty() && !endsWithNoCase(path, rule->pathEnd) &&
            !(otherPath && endsWithNoCase(*otherPath, rule->pathEnd)))
            continue;
        lastError_ = rule->code;
        if (rule->times != kEveryTime && --rule->times == 0) injectedFailures_.erase(rule);
        return true;
    }
    return false;
}

bool HostFileSystem::heldSlow(const std::string& realPath) {
    holds_.erase(std::remove_if(holds_.begin(), holds_.end(),
                                [this](const SharingHold& hold) {
                                    return hold.refusals == 0 || hold.until <= clockMilliseconds;
                                }),
                 holds_.end());
    struct stat asked {};
    const bool known = ::stat(realPath.c_str(), &asked) == 0;
    for (SharingHold& hold : holds_) {
        const bool sameFile = hold.inode != 0 && known && static_cast<std::uint64_t>(asked.st_dev) == hold.device &&
                              static_cast<std::uint64_t>(asked.st_ino) == hold.inode;
        if (hold.realPath != realPath && !sameFile) continue;
        if (hold.refusals != kEveryTime) --hold.refusals;
        lastError_ = kErrorSharingViolation;
        return true;
    }
    return false;
}

bool HostFileSystem::failFromErrno(int error, const std::string& realPath) {
    lastError_ = codeOfErrno(error);
    if (error == ENOENT && !isDirectory(parentOf(realPath))) lastError_ = kErrorPathNotFound;
    return false;
}

TargetState HostFileSystem::realState(const std::string& realPath, bool folder) {
    struct stat st {};
    if (realPath.empty() || ::stat(realPath.c_str(), &st) != 0) return TargetState::Absent;
    if ((st.st_mode & 0222) == 0) return TargetState::ReadOnly;
    return !folder && S_ISDIR(st.st_mode) ? TargetState::Folder : TargetState::Present;
}

int HostFileSystem::readReal(const std::string& real, std::string& bytes) {
    int fd = ::open(real.c_str(), O_RDONLY);
    if (fd < 0) return errno;
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else if (S_ISDIR(st.st_mode)) {
        error = EISDIR;
    } else {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        for (ssize_t n; done < bytes.size() && (n = ::read(fd, bytes.data() + done, bytes.size() - done)) != 0;) {
            if (n < 0) {
                error = errno;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        bytes.resize(done);
    }
    ::close(fd);
    return error;
}

std::wstring HostFileSystem::fullPath(const std::wstring& input) {
    if (isFullForm(input)) {
        std::wstring full = input;
        full[0] = foldAscii(full[0]);
        return full;
    }
    std::wstring path = input;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') return path;  // network path: as is
    const std::wstring& cwd = currentDirectory_;
    std::wstring drive = cwd.substr(0, 2);
    std::wstring rest;
    if (path.size() >= 2 && path[1] == L':') {
        drive = std::wstring{static_cast<wchar_t>(foldAscii(path[0])), L':'};
        if (path.size() >= 3 && path[2] == L'\\') {
            rest = path.substr(2);
        } else if (sameNoCase(drive, cwd.substr(0, 2))) {
            rest = cwd.substr(2) + L"\\" + path.substr(2);  // drive-relative, same drive
        } else {
            rest = L"\\" + path.substr(2);
        }
    } else if (!path.empty() && path[0] == L'\\') {
        rest = path;
    } else {
        rest = cwd.substr(2) + L"\\" + path;
    }
    std::vector<std::wstring> kept;
    for (const auto& part : splitComponents(rest)) {
        if (part == L".") continue;
        if (part == L"..") {
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    std::wstring full = drive;
    for (const auto& part : kept) full += L"\\" + part;
    if (kept.empty() || (!path.empty() && path.back() == L'\\')) full += L"\\";
    return full;
}

const std::string& HostFileSystem::driveFolder(const std::wstring& full) const {
    static const std::string unmapped;
    if (full.size() < 2 || full[1] != L':') return unmapped;
    auto drive = drives_.find(foldAscii(full[0]));
    return drive == drives_.end() ? unmapped : drive->second;
}

std::string HostFileSystem::resolve(const std::wstring& windowsPath) {
    const std::wstring full = fullPath(windowsPath);
    std::string real = driveFolder(full);
    if (real.empty()) return {};
    // Where the path exists letter for letter, so does every folder on the
    // way, and no name needs looking up without case.
    std::string literal = literalOfFull(real, full);
    if (exists(literal)) return literal;
    const std::vector<std::wstring> parts = splitComponents(full.substr(2));
    // Where the folder exists letter for letter, only the last name needs
    // looking up.
    if (!parts.empty()) {
        const std::string folder = literal.substr(0, literal.rfind('/'));
        if (isDirectory(folder)) return folder + "/" + nameWithoutCase(folder, parts.back());
    }
    bool parentExists = true;
    for (const auto& part : parts) {
        struct stat st {};
        const bool there = parentExists && ::stat((real + "/" + toUtf8(part)).c_str(), &st) == 0;
        real += "/" + (parentExists && !there ? nameWithoutCase(real, part) : toUtf8(part));
        parentExists = parentExists && (there ? S_ISDIR(st.st_mode) : isDirectory(real));
    }
    return real;
}

std::string HostFileSystem::literalPath(const std::wstring& windowsPath) {
    if (isFullForm(windowsPath)) {
        const std::string& drive = driveFolder(windowsPath);
        return drive.empty() ? std::string() : literalOfFull(drive, windowsPath);
    }
    const std::wstring full = fullPath(windowsPath);
    const std::string& drive = driveFolder(full);
    return drive.empty() ? std::string() : literalOfFull(drive, full);
}

bool HostFileSystem::changeCurrentDirectory(const std::wstring& path) {
    std::string real = resolve(path);
    if (real.empty() || !isDirectory(real)) return false;
    std::wstring full = fullPath(path);
    if (full.size() > 3 && full.back() == L'\\') full.pop_back();
    currentDirectory_ = full;
    return true;
}

std::optional<std::vector<DirectoryEntry>> HostFileSystem::listDirectory(const std::wstring& pattern) {
    std::wstring full = fullPath(pattern);
    std::wstring folder, last;
    splitLast(full, folder, last);
    if (last.empty()) {
        fail(kErrorFileNotFound);
        return std::nullopt;
    }
    std::string realFolder = literalPath(folder);
    if (!isDirectory(realFolder)) realFolder = resolve(folder);
    if (realFolder.empty() || !isDirectory(realFolder)) {
        fail(kErrorPathNotFound);
        return std::nullopt;
    }
    if (injected(FileOperation::ListDirectory, folder) || fails("list", folder)) return std::nullopt;
    std::vector<DirectoryEntry> found;
    auto consider = [&](std::wstring name, bool directory, bool link = false) {
        bool matches = hasWildcards(last) ? wildcardMatch(last, name) : sameNoCase(last, name);
        if (matches) found.push_back({std::move(name), directory, link});
    };
    if (!isDriveRoot(folder)) {  // drive roots have no "." and ".." entries
        consider(L".", true);
        consider(L"..", true);
    }
    for (auto& entry : entriesIn(realFolder)) consider(std::move(entry.name), entry.isDirectory, entry.isLink);
    if (found.empty()) {  // FindFirstFileW fails on no match
        fail(kErrorFileNotFound);
        return std::nullopt;
    }
    return found;
}

bool HostFileSystem::firstEntryExists(const std::wstring& pattern) {
    // A question, not an operation: its answer leaves the last error.
    const std::uint32_t before = lastError_;
    // A plain name that is there letter for letter is found without a listing.
    const std::wstring full = fullPath(pattern);
    std::wstring folder, last;
    splitLast(full, folder, last);
    bool found = !last.empty() && !hasWildcards(last) && last != L"." && last != L".." &&
                 injectedFailures_.empty() && !fails("list", folder) && exists(literalPath(full));
    if (!found) found = listDirectory(pattern).has_value();
    lastError_ = before;
    return found;
}

std::uint32_t HostFileSystem::createDirectory(const std::wstring& path) {
    std::wstring full = fullPath(path);
    if (full.size() > 3 && full.back() == L'\\') full.pop_back();
    std::string real = resolve(full);
    const bool made = retried(HoldTarget::New, &real, [&] {
        if (real.empty()) return fail(kErrorPathNotFound);
        if (isDriveRoot(full)) return fail(kErrorAlreadyExists);
        if (injected(FileOperation::CreateDirectory, full) || fails("mkdir", full)) return false;
        if (exists(real)) return fail(kErrorAlreadyExists);
        if (!isDirectory(parentOf(real))) return fail(kErrorPathNotFound);
        return ::mkdir(real.c_str(), 0755) == 0 || failFromErrno(errno, real);
    });
    return made ? kErrorSuccess : lastError_;
}

std::optional<FileVersion> HostFileSystem::productVersion(const std::wstring& path) {
    // A question, not an operation: its answer leaves the last error.
    const std::uint32_t before = lastError_;
    auto image = readFile(path);
    lastError_ = before;
    if (!image) return std::nullopt;
    return readPeProductVersion(*image);
}

std::optional<std::string> HostFileSystem::readFile(const std::wstring& path) {
    std::optional<std::string> content;
    std::string real;
    retried(HoldTarget::Existing, &real, [&] {
        if (injected(FileOperation::ReadFile, path) || fails("read", path)) return false;
        // The name as written first; only when that is not there, without case.
        std::string bytes;
        real = literalPath(path);
        int error = real.empty() ? ENOENT : readReal(real, bytes);
        if (error == ENOENT || error == ENOTDIR) {
            real = resolve(path);
            if (real.empty()) return fail(kErrorPathNotFound);
            error = readReal(real, bytes);
        }
        if (error != 0) return failFromErrno(error, real);
        content = std::move(bytes);
        return true;
    });
    return content;
}

bool HostFileSystem::writeFile(const std::wstring& path, const std::string& bytes) {
    const std::string real = resolve(path);
    return retried(HoldTarget::NewWhenAbsent, &real, [&] {
        if (real.empty()) return fail(kErrorPathNotFound);
        if (isDirectory(real)) return fail(kErrorAccessDenied);
        if (injected(FileOperation::WriteFile, path) || fails("write", path) || held(real)) return false;
        const int error = writeAll(real, bytes);
        return error == 0 || failFromErrno(error, real);
    });
}

bool HostFileSystem::createNewFile(const std::wstring& path, const std::string& bytes) {
    // resolve() finds a name there in another case, which the system takes
    // for the same one.
    const std::string real = resolve(path);
    return retried(HoldTarget::New, &real, [&] {
        if (real.empty()) return fail(kErrorPathNotFound);
        if (injected(FileOperation::WriteFile, path) || fails("write", path)) return false;
        struct stat st {};
        if (::lstat(real.c_str(), &st) == 0) return fail(kErrorFileExists);
        const int error = writeAll(real, bytes, true, true);
        if (error == EEXIST) return fail(kErrorFileExists);
        return error == 0 || failFromErrno(error, real);
    });
}

// A new real file written a chunk at a time; its failures go to the file
// system's last error.
class HostFileSystem::HostNewFile final : public NewFile {
public:
    HostNewFile(HostFileSystem& files, int fd, std::wstring path, std::string real)
        : files_(files), fd_(fd), path_(std::move(path)), real_(std::move(real)) {}
    ~HostNewFile() override {
        if (fd_ >= 0) ::close(fd_);
    }

    bool write(const char* bytes, std::size_t size) override {
        if (files_.injected(FileOperation::WriteChunk, path_)) return false;
        for (std::size_t done = 0; done < size;) {
            const ssize_t n = ::write(fd_, bytes + done, size - done);
            if (n <= 0) return files_.failFromErrno(n < 0 ? errno : ENOSPC, real_);
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    bool close() override {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 || files_.failFromErrno(errno, real_);
    }

private:
    HostFileSystem& files_;
    int fd_;
    const std::wstring path_;
    const std::string real_;
};

std::unique_ptr<NewFile> HostFileSystem::createNewFileForWriting(const std::wstring& path) {
    // resolve() finds a name there in another case, which the system takes
    // for the same one.
    const std::string real = resolve(path);
    int fd = -1;
    retried(HoldTarget::New, &real, [&] {
        if (real.empty()) return fail(kErrorPathNotFound);
        if (injected(FileOperation::WriteFile, path) || fails("write", path)) return false;
        struct stat st {};
        if (::lstat(real.c_str(), &st) == 0) return fail(kErrorFileExists);
        fd = ::open(real.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0 && errno == EEXIST) return fail(kErrorFileExists);
        return fd >= 0 || failFromErrno(errno, real);
    });
    if (fd < 0) return nullptr;
    return std::make_unique<HostNewFile>(*this, fd, path, real);
}

std::optional<std::uint64_t> HostFileSystem::fileSize(const std::wstring& path) {
    // A question, not an operation: a refusal leaves the last error.
    const std::string real = resolve(path);
    struct stat st {};
    if (real.empty() || (failWhen && failWhen("attributes", path)) || ::stat(real.c_str(), &st) != 0 ||
        S_ISDIR(st.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

bool HostFileSystem::writeFileUnflushed(const std::wstring& path, const std::string& bytes) {
    std::string real = resolve(path);
    if (real.empty()) return fail(kErrorPathNotFound);
    if (isDirectory(real)) return fail(kErrorAccessDenied);
    if (fails("write", path)) return false;
    const int error = writeAll(real, bytes, false);
    return error == 0 || failFromErrno(error, real);
}

bool HostFileSystem::copyFile(const std::wstring& from, const std::wstring& to, bool failIfExists) {
    const std::string realTo = resolve(to);
    return retried(HoldTarget::NewWhenAbsent, &realTo, [&] {
        if (realTo.empty()) return fail(kErrorPathNotFound);
        if (injected(FileOperation::CopyFile, from, &to)) return false;
        if (failIfExists && exists(realTo)) return fail(kErrorFileExists);
        if (isDirectory(realTo)) return fail(kErrorAccessDenied);
        if (fails("copy", to) || fails("read", from)) return false;
        const std::string realFrom = resolve(from);
        if (realFrom.empty()) return fail(kErrorPathNotFound);
        std::string bytes;
        int error = readReal(realFrom, bytes);
        if (error != 0) return failFromErrno(error, realFrom);
        error = writeAll(realTo, bytes, false);
        if (error != 0) return failFromErrno(error, realTo);
        // CopyFileW copies the attributes, the read-only one included.
        if (realState(realFrom) == TargetState::ReadOnly) {
            struct stat st {};
            if (::stat(realTo.c_str(), &st) == 0) ::chmod(realTo.c_str(), st.st_mode & 07777 & ~0222);
        }
        return true;
    });
}

bool HostFileSystem::replaceFile(const std::wstring& replacement, const std::wstring& target) {
    const std::string from = resolve(replacement), to = resolve(target);
    return retried(HoldTarget::Existing, &to, [&] {
        if (from.empty() || to.empty()) return fail(kErrorPathNotFound);
        if (isDirectory(from) || isDirectory(to)) return fail(kErrorAccessDenied);
        if (injected(FileOperation::ReplaceFile, target, &replacement) || fails("replace", target)) return false;
        // A file without write permission stands for Windows' read-only attribute.
        if (realState(to) == TargetState::ReadOnly) return fail(kErrorAccessDenied);
        if (held(to) || held(from)) return false;
        return std::rename(from.c_str(), to.c_str()) == 0 || failFromErrno(errno, from);
    });
}

bool HostFileSystem::deleteFile(const std::wstring& path) {
    const std::string real = resolve(path);
    return retried(HoldTarget::Existing, &real, [&] {
        if (real.empty()) return fail(kErrorPathNotFound);
        if (!exists(real)) return failFromErrno(ENOENT, real);
        if (isDirectory(real)) return fail(kErrorAccessDenied);
        if (injected(FileOperation::DeleteFile, path) || fails("delete", path)) return false;
        // DeleteFileW refuses a read-only file.
        if (realState(real) == TargetState::ReadOnly) return fail(kErrorAccessDenied);
        if (held(real)) return false;
        return ::unlink(real.c_str()) == 0 || failFromErrno(errno, real);
    });
}

bool HostFileSystem::moveToRecycleBin(const std::wstring& path) {
    const std::optional<std::string> bytes = readFile(path);
    if (!bytes) return false;
    if (!deleteFile(path)) return false;
    recycled_.push_back({fullPath(path), *bytes});
    return true;
}

}  // namespace swaplin::host
