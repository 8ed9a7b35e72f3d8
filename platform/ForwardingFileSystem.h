/*
 * Wraps another FileSystem and hands each of its calls on unchanged, either owning the wrapped
 * object or only borrowing it. A subclass overrides the calls it alters and reaches the wrapped
 * file system through inner() for the rest of its work.
 */
#pragma once

#include "platform/FileSystem.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dorvane::platform {

// Hands every call to the file system it wraps, so that a wrapper overrides only the calls it
// changes and no call it forgets falls back to the interface's defaults.
class ForwardingFileSystem : public FileSystem {
public:
    // owned_ is declared before inner_, so it already holds the object when inner_ binds to
    // *owned_; the two fields must keep this order.
    explicit ForwardingFileSystem(std::unique_ptr<FileSystem> owned) : owned_(std::move(owned)), inner_(*owned_) {}
    // The borrowing form leaves owned_ empty, so the caller must keep inner alive for as long as
    // this wrapper is used.
    explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

    std::vector<DriveInfo> presentDrives() override { return inner_.presentDrives(); }
    bool distinguishesCase(char driveLetter) override { return inner_.distinguishesCase(driveLetter); }
    std::string currentFolder() override { return inner_.currentFolder(); }
    void enterFolder(std::string_view path) override { inner_.enterFolder(path); }
    bool tryEnterFolder(std::string_view path) override { return inner_.tryEnterFolder(path); }
    void forEachEntry(std::string_view folder, std::string_view pattern, unsigned wantedAttributes,
                      const EntryVisitor& visit) override {
        inner_.forEachEntry(folder, pattern, wantedAttributes, visit);
    }
    void saveFile(std::string_view path, std::string_view bytes) override { inner_.saveFile(path, bytes); }
    std::string playlistBytes(std::string_view text) override { return inner_.playlistBytes(text); }
    char groupLineSeparator() override { return inner_.groupLineSeparator(); }
    std::string folderOfHostPath(std::string_view hostPath) override { return inner_.folderOfHostPath(hostPath); }
    std::string hostPathOfFolder(std::string_view folder) override { return inner_.hostPathOfFolder(folder); }

protected:
    // Lets a subclass do its own part of a call and then hand the call on to the wrapped file
    // system.
    FileSystem& inner() { return inner_; }

private:
    std::unique_ptr<FileSystem> owned_;
    FileSystem& inner_;
};

}  // namespace dorvane::platform
