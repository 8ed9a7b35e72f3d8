#pragma once

#include "platform/FileSystem.h"

namespace dorvane::testing {

// Passes everything to the host's file system but reports dot-names as visible, as a
// Windows volume does, so the walks' own "." rules can be seen at work.
class DotNamesVisible : public platform::FileSystem {
public:
    explicit DotNamesVisible(platform::FileSystem& inner) : inner_(inner) {}
    std::vector<platform::DriveInfo> presentDrives() override { return inner_.presentDrives(); }
    bool distinguishesCase(char drive) override { return inner_.distinguishesCase(drive); }
    std::string currentFolder() override { return inner_.currentFolder(); }
    void enterFolder(std::string_view path) override { inner_.enterFolder(path); }
    bool tryEnterFolder(std::string_view path) override { return inner_.tryEnterFolder(path); }
    void forEachEntry(std::string_view folder, std::string_view pattern, unsigned wanted,
                      const platform::EntryVisitor& visit) override {
        inner_.forEachEntry(folder, pattern, wanted, [&](const platform::DirectoryEntry& entry) {
            visit({entry.name, entry.attributes & ~platform::attribute::Hidden});
        });
    }
    void saveFile(std::string_view path, std::string_view bytes) override { inner_.saveFile(path, bytes); }
    char groupLineSeparator() override { return inner_.groupLineSeparator(); }

private:
    platform::FileSystem& inner_;
};

}  // namespace dorvane::testing
