#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace dorvane::testing {

// A temporary folder tree on the host, removed with the object.
class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path path(std::string_view relative) const;

    // Creates the folder and any missing parents; relative paths use "/".
    void folder(std::string_view relative) const;
    // Creates the file (and its folder) holding exactly these bytes.
    void file(std::string_view relative, std::string_view bytes = {}) const;
    bool exists(std::string_view relative) const;
    std::string read(std::string_view relative) const;

private:
    std::filesystem::path root_;
};

}  // namespace dorvane::testing
