// The operations of safe replacement on real Linux folders: temporary names
// that cannot collide, a rename that never replaces, a flush, a second name
// for a file, the read-only attribute (a file without any write
// permission), and the time a file was last written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/host/host_platform.h"

namespace swaplin::host {
namespace {

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::optional<std::wstring> HostFileSystem::createTemporaryFile(const std::wstring& folder,
                                                                const std::wstring& prefix) {
    const std::string realFolder = resolve(folder);
    std::wstring made;
    const bool done = retried(HoldTarget::New, &realFolder, [&] {
        if (realFolder.empty()) return fail(kErrorPathNotFound);
        // GetTempFileNameW names a missing folder an invalid directory name.
        if (!isFolder(realFolder)) return fail(kErrorDirectoryInvalid);
        if (injected(FileOperation::CreateTemporaryFile, folder) || fails("temp", folder)) return false;
        std::wstring base = fullPath(folder);
        if (base.back() != L'\\') base += L'\\';
        base += prefix.substr(0, 3);
        // As GetTempFileNameW: a number from the clock and the process, then the
        // next one while the name is taken, by a file or by a folder.
        unsigned start = static_cast<unsigned>(::getpid() ^ ::time(nullptr)) & 0xFFFF;
        for (unsigned step = 0; step < 0x10000; ++step) {
            unsigned number = (start + step) & 0xFFFF;
            if (number == 0) continue;
            wchar_t hex[8];
            std::swprintf(hex, 8, L"%X", number);
            const std::wstring name = base + hex + L".tmp";
            const std::string real = literalPath(name);
            int fd = ::open(real.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd >= 0) {
                ::close(fd);
                made = name;
                return true;
            }
            if (errno != EEXIST) return failFromErrno(errno, real);
        }
        return fail(kErrorFileExists);
    });
    if (!done) return std::nullopt;
    return made;
}

bool HostFileSystem::moveFileNoReplace(const std::wstring& from, const std::wstring& to) {
    const std::string realFrom = resolve(from), realTo = resolve(to);
    return retried(HoldTarget::Existing, nullptr, [&] {
        if (realFrom.empty() || realTo.empty()) return fail(kErrorPathNotFound);
        if (isFolder(realFrom)) return fail(kErrorAccessDenied);
        if (injected(FileOperation::MoveFileNoReplace, from, &to) || fails("move", to) || held(realFrom)) return false;
        // A hard link is made only where no entry has the name yet; the old name
        // goes afterwards, so the file is complete under its new name at once.
        if (::link(realFrom.c_str(), realTo.c_str()) != 0)
            return failFromErrno(errno, errno == EEXIST ? realTo : realFrom);
        ::unlink(realFrom.c_str());
        return true;
    });
}

bool HostFileSystem::flushFile(const std::wstring& path) {
    const std::string real = resolve(path);
    return retried(HoldTarget::Existing, &real, [&] {
        if (real.empty()) return fail(kErrorPathNotFound);
        if (injected(FileOperation::FlushFile, path) || fails("flush", path)) return false;
        int fd = ::open(real.c_str(), O_WRONLY);
        if (fd < 0) return failFromErrno(errno, real);
        int error = ::fsync(fd) == 0 ? 0 : errno;
        if (::close(fd) != 0 && error == 0) error = errno;
        return error == 0 || failFromErrno(error, real);
    });
}

bool HostFileSystem::createHardLink(const std::wstring& existing, const std::wstring& newName) {
    const std::string realExisting = resolve(existing), realNew = resolve(newName);
    return retried(HoldTarget::Existing, &realExisting, [&] {
        if (realExisting.empty() || realNew.empty()) return fail(kErrorPathNotFound);
        if (isFolder(realExisting)) return fail(kErrorAccessDenied);
        if (injected(FileOperation::CreateHardLink, existing, &newName) || fails("link", newName)) return false;
        // link() refuses a name that is taken, as the system call does.
        return ::link(realExisting.c_str(), realNew.c_str()) == 0 ||
               failFromErrno(errno, errno == EEXIST ? realNew : realExisting);
    });
}

bool HostFileSystem::openToRename(const std::wstring& path) {
    const std::string real = resolve(path);
    return retried(HoldTarget::Existing, &real, [&] {
        if (real.empty()) return fail(kErrorPathNotFound);
        struct stat st {};
        if (::stat(real.c_str(), &st) != 0) return failFromErrno(errno, real);
        return !held(real);
    });
}

bool HostFileSystem::isReadOnly(const std::wstring& path) {
    return realState(resolve(path)) == TargetState::ReadOnly;
}

bool HostFileSystem::setReadOnly(const std::wstring& path, bool readOnly) {
    const std::string real = resolve(path);
    return retried(HoldTarget::Existing, nullptr, [&] {
        if (real.empty()) return fail(kErrorPathNotFound);
        struct stat st {};
        if (::stat(real.c_str(), &st) != 0) return failFromErrno(errno, real);
        if (injected(FileOperation::SetReadOnly, path) || fails("attributes", path)) return false;
        mode_t mode = st.st_mode & 07777;
        mode = readOnly ? (mode & ~0222) : (mode | 0200);
        return ::chmod(real.c_str(), mode) == 0 || failFromErrno(errno, real);
    });
}

std::optional<std::int64_t> HostFileSystem::lastWriteTimeSeconds(const std::wstring& path) {
    // A question, not an operation: a refusal leaves the last error.
    const std::string real = resolve(path);
    struct stat st {};
    if (real.empty() || (failWhen && failWhen("attributes", path)) || ::stat(real.c_str(), &st) != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(st.st_mtime);
}

bool HostFileSystem::moveFolderNoReplace(const std::wstring& from, const std::wstring& to) {
    const std::string realFrom = resolve(from), realTo = resolve(to);
    return retried(HoldTarget::Existing, nullptr, [&] {
        if (realFrom.empty() || realTo.empty()) return fail(kErrorPathNotFound);
        if (!isFolder(realFrom))
            return ::access(realFrom.c_str(), F_OK) == 0 ? fail(kErrorDirectoryInvalid) : failFromErrno(ENOENT, realFrom);
        if (injected(FileOperation::MoveFolderNoReplace, from, &to) || fails("move", to) || held(realFrom))
            return false;
        // resolve() finds an entry of the same name in another case, so the
        // rename refuses it as the system would.
        return ::renameat2(AT_FDCWD, realFrom.c_str(), AT_FDCWD, realTo.c_str(), RENAME_NOREPLACE) == 0 ||
               failFromErrno(errno, realTo);
    });
}

bool HostFileSystem::removeFolder(const std::wstring& path) {
    const std::string real = resolve(path);
    return retried(HoldTarget::Existing, &real, [&] {
        if (real.empty()) return fail(kErrorPathNotFound);
        // A symbolic link to a folder stands for a junction: RemoveDirectoryW
        // removes the link and leaves what it points at.
        struct stat link {};
        if (::lstat(real.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && isFolder(real)) {
            if (injected(FileOperation::RemoveFolder, path) || fails("rmdir", path)) return false;
            return ::unlink(real.c_str()) == 0 || failFromErrno(errno, real);
        }
        // RemoveDirectoryW on a file: not a directory name.
        if (!isFolder(real)) return ::access(real.c_str(), F_OK) == 0 ? fail(kErrorDirectoryInvalid)
                                                                       : failFromErrno(ENOENT, real);
        if (injected(FileOperation::RemoveFolder, path) || fails("rmdir", path) || held(real)) return false;
        return ::rmdir(real.c_str()) == 0 || failFromErrno(errno, real);
    }, true);
}

bool HostFileSystem::folderAcceptsNewFiles(const std::wstring& folder) {
    // The folder a "temp" refusal of failWhen makes unwritable takes no new
    // file here either; the question keeps no error code.
    const std::uint32_t kept = lastError_;
    const std::string real = resolve(folder);
    const bool accepts = !real.empty() && isFolder(real) && !fails("temp", folder) && ::access(real.c_str(), W_OK) == 0;
    lastError_ = kept;
    return accepts;
}

}  // namespace swaplin::host
