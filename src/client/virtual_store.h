// The client's view of its own files on a PC with User Account Control.
//
// An old 32-bit program without requestedExecutionLevel in its manifest
// runs virtualized: what it writes below a protected folder (Program Files,
// ProgramData, the Windows folder) lands in the user's
// %LOCALAPPDATA%\VirtualStore\<path without the drive>, and from then on it
// reads that copy, the twin, in place of the real file. This program is
// never virtualized itself, so it follows the client's view on purpose:
// it reads the twin where the client would, and writes where the client
// will read.
#pragma once

#include <optional>
#include <string>

#include "app/app_state.h"
#include "platform/platform.h"

namespace swaplin {

// The most bytes of a client executable read to look at its header and
// manifest; a larger file is not read at all.
constexpr std::size_t kMostClientImageBytes = 64u * 1024 * 1024;

// What a PE image says about how Windows starts it.
struct ClientImage {
    bool runs32Bit = false;             // machine i386
    std::optional<std::string> manifest;  // resource type 24, id 1, first language
};

// Reads the image's header and embedded manifest; none when the bytes are
// no PE image or are damaged anywhere on the way to what is read.
std::optional<ClientImage> readClientImage(const std::string& image);

// True when the manifest asks for an execution level.
bool manifestRequestsLevel(const std::string& manifest);

// Windows virtualizes the client at `executable`: a 32-bit image whose
// manifest (embedded, else the "<executable>.manifest" file beside it; none
// at all counts too) asks no execution level. A missing or damaged image is
// not virtualized, nor one larger than kMostClientImageBytes, which is
// refused by its size before it is read.
bool clientIsVirtualized(FileSystem& files, const std::wstring& executable);

// The VirtualStore twin of a full path, below the user's local application
// data: "C:\Program Files\Trillian" gives
// "<LOCALAPPDATA>\VirtualStore\Program Files\Trillian". Empty for a path
// without a drive letter.
std::wstring virtualStoreTwin(const std::wstring& localAppData, const std::wstring& fullPath);

// True when the full path is a virtualized root or lies below one (names
// without case); the roots come from the system.
bool belowVirtualizedRoot(Process& process, const std::wstring& fullPath);

// Which file the program reads and writes for a path of the installation.
// Without a twin (a client that is not virtualized) every path is itself.
class ClientView {
public:
    ClientView() = default;
    ClientView(std::wstring installation, std::wstring twin)
        : installation_(std::move(installation)), twin_(std::move(twin)) {}

    bool virtualized() const { return !twin_.empty(); }
    const std::wstring& installation() const { return installation_; }
    const std::wstring& twin() const { return twin_; }

    // The twin of a path below the installation (made full by the system);
    // none for any other path, and for executables, which Windows never
    // virtualizes.
    std::optional<std::wstring> twinOf(FileSystem& files, const std::wstring& path) const;
    // The file read: the twin when it exists, else the path itself.
    std::wstring readPath(FileSystem& files, const std::wstring& path) const;
    // The file written: the twin when it exists or when the real folder
    // takes no new file (the twin's folders are then made), else the path
    // itself. A file's backups go beside the file this names.
    std::wstring writePath(FileSystem& files, const std::wstring& path) const;
    // A path below the twin as the client names it: below the installation.
    // Any other path is itself.
    std::wstring clientPathOf(const std::wstring& path) const;
    // The folder a new file or folder goes into: the twin folder when the
    // real one takes no new file (and is made), else the folder itself.
    std::wstring writeFolder(FileSystem& files, const std::wstring& folder) const;

private:
    // The real folder, or the nearest of its parents that exists, takes a new file.
    bool realFolderAccepts(FileSystem& files, const std::wstring& folder) const;

    std::wstring installation_;  // full, without a trailing backslash
    std::wstring twin_;          // empty when the client is not virtualized
};

// Decided once per run, once the client's version gate has entered the
// installation: the view of the installation in trillianDir, recorded in
// the state (viewInstallation, viewTwin, and needsAdministrator where the
// client is not virtualized and the DTD's folder takes no new file).
ClientView decideClientView(Platform& platform, AppState& state);

// The view the state records.
inline ClientView clientViewOf(const AppState& state) { return ClientView(state.viewInstallation, state.viewTwin); }

}  // namespace swaplin
