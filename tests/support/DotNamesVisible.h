#pragma once

#include "platform/ForwardingFileSystem.h"

namespace dorvane::testing {

// Passes everything to the host's file system but reports dot-names as visible, as a
// Windows volume does, so the walks' own "." rules can be seen at work.
class DotNamesVisible : public platform::ForwardingFileSystem {
public:
    explicit DotNamesVisible(platform::FileSystem& inner) : ForwardingFileSystem(inner) {}
    void forEachEntry(std::string_view folder, std::string_view pattern, unsigned wanted,
                      const platform::EntryVisitor& visit) override {
        ForwardingFileSystem::forEachEntry(folder, pattern, wanted, [&](const platform::DirectoryEntry& entry) {
            visit({entry.name, entry.attributes & ~platform::attribute::Hidden});
        });
    }
};

}  // namespace dorvane::testing
