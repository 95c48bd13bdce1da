// The operations of safe replacement on real Linux folders: temporary names
// that cannot collide, a rename that never replaces, a flush, a second name
// for a file, and the read-only attribute (a file without any write
// permission).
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
    std::string realFolder = resolve(folder);
    if (realFolder.empty() || !isFolder(realFolder) || fails("temp", folder)) return std::nullopt;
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
        int fd = ::open(literalPath(name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

bool HostFileSystem::moveFileNoReplace(const std::wstring& from, const std::wstring& to) {
    std::string realFrom = resolve(from), realTo = resolve(to);
    if (realFrom.empty() || realTo.empty() || isFolder(realFrom) || fails("move", to)) return false;
    // A hard link is made only where no entry has the name yet; the old name
    // goes afterwards, so the file is complete under its new name at once.
    if (::link(realFrom.c_str(), realTo.c_str()) != 0) return false;
    ::unlink(realFrom.c_str());
    return true;
}

bool HostFileSystem::flushFile(const std::wstring& path) {
    std::string real = resolve(path);
    if (real.empty() || fails("flush", path)) return false;
    int fd = ::open(real.c_str(), O_WRONLY);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

bool HostFileSystem::createHardLink(const std::wstring& existing, const std::wstring& newName) {
    std::string realExisting = resolve(existing), realNew = resolve(newName);
    if (realExisting.empty() || realNew.empty() || isFolder(realExisting) || fails("link", newName)) return false;
    // link() refuses a name that is taken, as the system call does.
    return ::link(realExisting.c_str(), realNew.c_str()) == 0;
}

bool HostFileSystem::isReadOnly(const std::wstring& path) {
    struct stat st {};
    std::string real = resolve(path);
    return !real.empty() && ::stat(real.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

bool HostFileSystem::setReadOnly(const std::wstring& path, bool readOnly) {
    struct stat st {};
    std::string real = resolve(path);
    if (real.empty() || ::stat(real.c_str(), &st) != 0 || fails("attributes", path)) return false;
    mode_t mode = st.st_mode & 07777;
    mode = readOnly ? (mode & ~0222) : (mode | 0200);
    return ::chmod(real.c_str(), mode) == 0;
}

bool HostFileSystem::moveFolderNoReplace(const std::wstring& from, const std::wstring& to) {
    std::string realFrom = resolve(from), realTo = resolve(to);
    if (realFrom.empty() || realTo.empty() || !isFolder(realFrom) || fails("move", to)) return false;
    // resolve() finds an entry of the same name in another case, so the
    // rename refuses it as the system would.
    return ::renameat2(AT_FDCWD, realFrom.c_str(), AT_FDCWD, realTo.c_str(), RENAME_NOREPLACE) == 0;
}

bool HostFileSystem::removeFolder(const std::wstring& path) {
    std::string real = resolve(path);
    if (real.empty() || !isFolder(real) || fails("rmdir", path)) return false;
    return ::rmdir(real.c_str()) == 0;
}

}  // namespace swaplin::host
