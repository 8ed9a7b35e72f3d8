#pragma once

#include <initializer_list>

namespace dorvane::playlist {

enum class FileAttr { ftReadOnly, ftHidden, ftSystem, ftVolumeID, ftDirectory, ftArchive, ftNormal };

// Which kinds of entry a folder listing takes: a small set over FileAttr.
class FileType {
public:
    constexpr FileType() = default;
    constexpr FileType(std::initializer_list<FileAttr> members) {
        for (FileAttr member : members) bits_ |= bitOf(member);
    }

    constexpr bool contains(FileAttr member) const { return (bits_ & bitOf(member)) != 0; }
    constexpr bool operator==(const FileType&) const = default;

private:
    static constexpr unsigned bitOf(FileAttr member) { return 1u << static_cast<unsigned>(member); }
    unsigned bits_ = 0;
};

}  // namespace dorvane::playlist
