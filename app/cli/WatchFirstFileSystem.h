#pragma once

#include "platform/FileSystem.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dorvane::cli {

// The file system of a watching command line: while the watches are being set up beside the
// first run, each listing waits until the folder it reads is watched, so no change made after
// the run has read a folder goes unseen. Everything else passes straight through.
class WatchFirstFileSystem : public platform::FileSystem {
public:
    explicit WatchFirstFileSystem(std::unique_ptr<platform::FileSystem> files) : files_(std::move(files)) {}

    // Called with the folder before each listing; empty: none.
    void setBeforeListing(std::function<void(std::string_view folder)> wait) { beforeListing_ = std::move(wait); }

    std::vector<platform::DriveInfo> presentDrives() override { return files_->presentDrives(); }
    bool distinguishesCase(char driveLetter) override { return files_->distinguishesCase(driveLetter); }
    std::string currentFolder() override { return files_->currentFolder(); }
    void enterFolder(std::string_view path) override { files_->enterFolder(path); }
    bool tryEnterFolder(std::string_view path) override { return files_->tryEnterFolder(path); }
    void forEachEntry(std::string_view folder, std::string_view pattern, unsigned wantedAttributes,
                      const platform::EntryVisitor& visit) override {
        if (beforeListing_) beforeListing_(folder);
        files_->forEachEntry(folder, pattern, wantedAttributes, visit);
    }
    void saveFile(std::string_view path, std::string_view bytes) override { files_->saveFile(path, bytes); }
    std::string playlistBytes(std::string_view text) override { return files_->playlistBytes(text); }
    char groupLineSeparator() override { return files_->groupLineSeparator(); }
    std::string folderOfHostPath(std::string_view hostPath) override { return files_->folderOfHostPath(hostPath); }
    std::string hostPathOfFolder(std::string_view folder) override { return files_->hostPathOfFolder(folder); }

private:
    std::unique_ptr<platform::FileSystem> files_;
    std::function<void(std::string_view)> beforeListing_;
};

}  // namespace dorvane::cli
