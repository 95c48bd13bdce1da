// The files and profile files as the client sees them: once the run's
// view is set, every read of a path below the installation reads its
// VirtualStore twin where that exists, a folder's listing shows the real
// folder and its twin merged (the twin's entry wins where a name is in
// both), and a profile-file write goes where the client will read it.
// Every other operation, and every path outside the installation, passes
// through unchanged: the writers choose their file with ClientView::writePath
// and then work on that file, its backups beside it.
#pragma once

#include <optional>

#include "client/virtual_store.h"
#include "platform/platform.h"

namespace swaplin {

class ClientViewFiles final : public FileSystem {
public:
    explicit ClientViewFiles(FileSystem& real) : real_(real) {}
    void setView(const ClientView& view) { view_ = view; }
    const ClientView& view() const { return view_; }

    std::uint32_t lastError() override { return real_.lastError(); }
    std::wstring fullPath(const std::wstring& path) override { return real_.fullPath(path); }
    bool firstEntryExists(const std::wstring& pattern) override;
    std::optional<std::vector<DirectoryEntry>> listDirectory(const std::wstring& pattern) override;
    std::uint32_t createDirectory(const std::wstring& path) override { return real_.createDirectory(path); }
    std::optional<FileVersion> productVersion(const std::wstring& path) override { return real_.productVersion(path); }
    std::optional<std::string> readFile(const std::wstring& path) override { return real_.readFile(readPath(path)); }
    bool writeFile(const std::wstring& path, const std::string& bytes) override { return real_.writeFile(path, bytes); }
    bool createNewFile(const std::wstring& path, const std::string& bytes) override {
        return real_.createNewFile(path, bytes);
    }
    std::unique_ptr<NewFile> createNewFileForWriting(const std::wstring& path) override {
        return real_.createNewFileForWriting(path);
    }
    std::optional<std::uint64_t> fileSize(const std::wstring& path) override { return real_.fileSize(readPath(path)); }
    bool copyFile(const std::wstring& from, const std::wstring& to, bool failIfExists) override {
        return real_.copyFile(readPath(from), to, failIfExists);
    }
    bool replaceFile(const std::wstring& replacement, const std::wstring& target) override {
        return real_.replaceFile(replacement, target);
    }
    bool deleteFile(const std::wstring& path) override { return real_.deleteFile(path); }
    bool moveToRecycleBin(const std::wstring& path) override { return real_.moveToRecycleBin(path); }
    std::optional<std::wstring> createTemporaryFile(const std::wstring& folder, const std::wstring& prefix) override {
        return real_.createTemporaryFile(folder, prefix);
    }
    bool moveFileNoReplace(const std::wstring& from, const std::wstring& to) override {
        return real_.moveFileNoReplace(from, to);
    }
    bool flushFile(const std::wstring& path) override { return real_.flushFile(path); }
    bool createHardLink(const std::wstring& existing, const std::wstring& newName) override {
        return real_.createHardLink(existing, newName);
    }
    bool openToRename(const std::wstring& path) override { return real_.openToRename(path); }
    bool isReadOnly(const std::wstring& path) override { return real_.isReadOnly(readPath(path)); }
    bool setReadOnly(const std::wstring& path, bool readOnly) override { return real_.setReadOnly(path, readOnly); }
    std::optional<std::int64_t> lastWriteTimeSeconds(const std::wstring& path) override {
        return real_.lastWriteTimeSeconds(readPath(path));
    }
    std::wstring windowsDirectory() override { return real_.windowsDirectory(); }
    bool moveFolderNoReplace(const std::wstring& from, const std::wstring& to) override {
        return real_.moveFolderNoReplace(from, to);
    }
    bool removeFolder(const std::wstring& path) override { return real_.removeFolder(path); }
    bool folderAcceptsNewFiles(const std::wstring& folder) override { return real_.folderAcceptsNewFiles(folder); }

private:
    std::wstring readPath(const std::wstring& path) { return view_.readPath(real_, path); }

    FileSystem& real_;
    ClientView view_;
};

class ClientViewProfiles final : public ProfileFiles {
public:
    ClientViewProfiles(ProfileFiles& real, ClientViewFiles& files) : real_(real), files_(files) {}

    ProfileText readString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                           const std::wstring& defaultText, std::uint32_t bufferChars) override {
        return real_.readString(readPath(file), section, key, defaultText, bufferChars);
    }
    std::uint32_t readInt(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                          std::int32_t defaultValue) override {
        return real_.readInt(readPath(file), section, key, defaultValue);
    }
    std::uint32_t readSection(const std::wstring& file, const std::wstring& section,
                              std::uint32_t bufferChars) override {
        return real_.readSection(readPath(file), section, bufferChars);
    }
    bool writeString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                     const std::wstring& value) override;

private:
    // A profile file's name with no folder lives in the Windows folder, outside any installation.
    std::wstring readPath(const std::wstring& file);

    ProfileFiles& real_;
    ClientViewFiles& files_;
};

// A platform whose files and profile files are seen as the client sees
// them, the rest being `system`'s: what a worker thread reads through,
// with a platform of its own and a copy of the run's view.
class ClientViewPlatform {
public:
    ClientViewPlatform(Platform& system, const ClientView& view)
        : files_(system.files),
          profiles_(system.profiles, files_),
          platform_{files_, profiles_, system.registry, system.process, system.desktop} {
        files_.setView(view);
    }
    ClientViewPlatform(const ClientViewPlatform&) = delete;
    ClientViewPlatform& operator=(const ClientViewPlatform&) = delete;

    Platform& platform() { return platform_; }

private:
    ClientViewFiles files_;
    ClientViewProfiles profiles_;
    Platform platform_;
};

}  // namespace swaplin
