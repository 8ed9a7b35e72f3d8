#pragma once

#include "platform/ForwardingFileSystem.h"

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

namespace dorvane::cli {

// The file system of a watching command line: while the watches are being set up beside the
// first run, each listing waits until the folder it reads is watched, so no change made after
// the run has read a folder goes unseen. Everything else passes straight through.
class WatchFirstFileSystem : public platform::ForwardingFileSystem {
public:
    explicit WatchFirstFileSystem(std::unique_ptr<platform::FileSystem> files) : ForwardingFileSystem(std::move(files)) {}

    // Called with the folder before each listing; empty: none.
    void setBeforeListing(std::function<void(std::string_view folder)> wait) { beforeListing_ = std::move(wait); }

    void forEachEntry(std::string_view folder, std::string_view pattern, unsigned wantedAttributes,
                      const platform::EntryVisitor& visit) override {
        if (beforeListing_) beforeListing_(folder);
        ForwardingFileSystem::forEachEntry(folder, pattern, wantedAttributes, visit);
    }

private:
    std::function<void(std::string_view)> beforeListing_;
};

}  // namespace dorvane::cli
