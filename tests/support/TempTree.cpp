/*
 * Makes a uniquely named folder under the system's temporary folder, gives helpers that write and
 * read files below it by '/'-relative paths, and removes the whole tree when the object is
 * destroyed. Every helper goes through path(), where an empty relative path names the root itself.
 * Before removal, the destructor gives the owner full rights on every folder so that a test's
 * unreadable folders do not block it.
 */
#include "tests/support/TempTree.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace dorvane::testing {

TempTree::TempTree() {
    // create_directory answers false for a name already taken, so two trees never share one.
    std::random_device seed;
    // Names run from 0 to 999999999 after the prefix; after 100 taken names the constructor
    // throws.
    std::mt19937_64 names(seed());
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = temp / ("dorvane-" + std::to_string(names() % 1000000000u));
        if (std::filesystem::create_directory(candidate)) {
            // Stored in canonical form, so paths built on root_ hold no links or '.' parts.
            root_ = std::filesystem::canonical(candidate);
            return;
        }
    }
    throw std::runtime_error("no free name for a temporary folder in " + temp.string());
}

TempTree::~TempTree() {
    // Every step below takes this error code, so the destructor never throws and failures are
    // skipped.
    std::error_code ignored;
    // Tests make folders unreadable; give the owner its rights back so removal works.
    for (auto it = std::filesystem::recursive_directory_iterator(
             root_, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Links are skipped so that rights are changed only on the tree's own folders, not on what
        // a link points to.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path TempTree::path(std::string_view relative) const {
    if (relative.empty()) return root_;
#ifdef _WIN32
    // Names are UTF-8 in the program, and so in its tests; the host takes them as UTF-16.
    return root_ / std::filesystem::path(std::u8string(relative.begin(), relative.end()));
#else
    return root_ / std::filesystem::path(relative);
#endif
}

void TempTree::folder(std::string_view relative) const {
    std::filesystem::create_directories(path(relative));
}

void TempTree::file(std::string_view relative, std::string_view bytes) const {
    auto target = path(relative);
    // Missing parents are made first, so file("a/b/c.txt") works on an empty tree.
    std::filesystem::create_directories(target.parent_path());
    // trunc replaces earlier content; binary keeps the bytes, CR LF included, exactly as given.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + target.string());
}

bool TempTree::exists(std::string_view relative) const {
    std::error_code ignored;
    // symlink_status, so a dangling link still counts as existing; an error reads as absent.
    return std::filesystem::exists(std::filesystem::symlink_status(path(relative), ignored));
}

std::string TempTree::read(std::string_view relative) const {
    std::ifstream in(path(relative), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path(relative).string());
    // Reads the whole file as raw bytes, an empty file giving an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace dorvane::testing
