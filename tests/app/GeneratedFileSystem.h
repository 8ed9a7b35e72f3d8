#pragma once

#include "platform/FileSystem.h"

#include <functional>
#include <string>
#include <vector>

namespace dorvane::testing {

// One drive M: whose every folder holds the same generated files, as many as asked, without
// touching the disk; onVisit is told the position of each entry as a folder read reaches it.
class GeneratedFileSystem : public platform::FileSystem {
public:
    explicit GeneratedFileSystem(int fileCount);

    std::function<void(int position)> onVisit;

    std::vector<platform::DriveInfo> presentDrives() override;
    bool distinguishesCase(char driveLetter) override;
    std::string currentFolder() override { return current_; }
    void enterFolder(std::string_view path) override;
    void forEachEntry(std::string_view folder, std::string_view pattern, unsigned wantedAttributes,
                      const platform::EntryVisitor& visit) override;
    void saveFile(std::string_view path, std::string_view bytes) override;

    static std::string fileName(int position);

private:
    std::vector<std::string> names_;
    std::string current_ = "M:\\";
};

}  // namespace dorvane::testing
