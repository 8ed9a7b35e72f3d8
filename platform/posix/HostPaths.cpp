/*
 * Maps host folders to Windows-form paths on mapped drives, and back again. startFolderFor
 * resolves a folder, picks the drive through closestDriveFor and walks the folder's names below
 * that drive's root with windowsPathOf. hostPathOf joins a path's names back onto its drive's
 * root.
 */
#include "platform/posix/HostPaths.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace dorvane::platform {
namespace {

namespace fs = std::filesystem;

}  // namespace

bool isUnrepresentable(const char* name) { return std::strpbrk(name, "\\\r\n") != nullptr; }

const DriveMapping* closestDriveFor(const std::vector<DriveMapping>& drives, const std::string& resolved) {
    const DriveMapping* best = nullptr;
    for (const DriveMapping& drive : drives)
        if (isInsideFolder(resolved, drive.hostRoot) &&
            (best == nullptr || drive.hostRoot.size() > best->hostRoot.size()))
            best = &drive;
    return best;
}

WindowsPath windowsPathOf(const DriveMapping& drive, const std::string& resolved, bool& whole) {
    WindowsPath folder{drive.info.letter, {}};
    whole = true;
    for (const fs::path& name : fs::path(resolved).lexically_relative(drive.hostRoot)) {
        const std::string text = name.string();
        // A folder equal to the root comes out as ".", so it maps to the drive's root with no
        // names.
        if (text.empty() || text == ".") continue;
        if (isUnrepresentable(text.c_str())) {
            whole = false;
            break;
        }
        folder.components.push_back(text);
    }
    return folder;
}

WindowsPath startFolderFor(const std::vector<DriveMapping>& drives, const std::string& hostFolder) {
    std::error_code error;
    std::string resolved = fs::canonical(hostFolder, error).string();
    // canonical fails for a folder that is missing or unreadable; the path is then only
    // normalized, with its links left unresolved.
    if (error) resolved = fs::path(hostFolder).lexically_normal().string();

    const DriveMapping* best = closestDriveFor(drives, resolved);
    if (best == nullptr) return {drives.front().info.letter, {}};
    // whole is dropped, so a folder holding an unrepresentable name starts at its deepest ancestor
    // that can be written.
    bool whole = true;
    return windowsPathOf(*best, resolved, whole);
}

std::string hostPathOf(const DriveMapping& drive, const WindowsPath& path) {
    std::string host = drive.hostRoot;
    for (const std::string& name : path.components) {
        // Adding a '/' only when none ends the path keeps root "/" with "a" as "/a", not "//a".
        if (host.empty() || host.back() != '/') host.push_back('/');
        host.append(name);
    }
    return host;
}

}  // namespace dorvane::platform
