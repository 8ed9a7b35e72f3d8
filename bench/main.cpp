#include "app/form/dorvu.h"
#include "bench/Floors.h"
#include "bench/QuietView.h"
#include "bench/ScratchLibrary.h"
#include "platform/posix/PosixFileSystem.h"
#include "playlist/FolderListing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane::bench {
namespace {

constexpr int Rounds = 3;
constexpr double RatioGoal = 3.0;

struct Scale {
    std::string_view name;
    std::size_t listingFiles;
    std::size_t albums;        // subfolders of the List One folder
    std::size_t artists;       // folders of the List All library
    std::size_t artistAlbums;  // subfolders of each of those
    std::size_t tracks;        // MP3 files in every album folder
};

constexpr Scale FullScale{"full", 100000, 10000, 200, 50, 12};
constexpr Scale SmallScale{"small", 10000, 1000, 20, 50, 12};

struct Figure {
    std::string label;
    double real;
    double floor;
};

using Step = std::function<void()>;

double secondsFor(const Step& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One untimed run of each first, so both find the folders in the kernel's caches; then the
// best of Rounds each. prepare puts the real thing back where it starts, outside the timing.
Figure measure(std::string label, const Step& prepare, const Step& real, const Step& floor) {
    prepare();
    real();
    floor();
    constexpr double Unmeasured = std::numeric_limits<double>::infinity();
    Figure figure{std::move(label), Unmeasured, Unmeasured};
    for (int round = 0; round < Rounds; ++round) {
        figure.floor = std::min(figure.floor, secondsFor(floor));
        prepare();
        figure.real = std::min(figure.real, secondsFor(real));
    }
    return figure;
}

void expect(bool holds, const std::string& what) {
    if (!holds) throw std::runtime_error("wrong result: " + what);
}

std::unique_ptr<platform::FileSystem> driveM(const std::string& hostRoot) {
    platform::DriveMapping drive;
    drive.info.letter = 'M';
    drive.hostRoot = hostRoot;
    std::vector<platform::DriveMapping> drives{drive};
    return std::make_unique<platform::PosixFileSystem>(std::move(drives), hostRoot);
}

Figure listingReread(platform::FileSystem& fs, const std::string& hostRoot, const Scale& scale) {
    playlist::FolderListing listing(fs);
    listing.setMask("*.mp3");
    listing.setFolder("M:\\Listing");
    listing.start();
    const std::string host = hostRoot + "/Listing";
    std::size_t floorCount = 0;
    Figure figure = measure(
        "listing re-read, " + std::to_string(scale.listingFiles) + " files",
        [&] { listing.setFolder("M:\\"); }, [&] { listing.setFolder("M:\\Listing"); },
        [&] { floorCount = readFolderOnly(host); });
    expect(static_cast<std::size_t>(listing.count()) == scale.listingFiles, "listing count");
    expect(floorCount == scale.listingFiles, "readdir count");
    return figure;
}

// The real form, prepared as for its first showing, with "Generate Files" ticked.
class FormForTiming {
public:
    explicit FormForTiming(platform::FileSystem& fs) : form(fs, view) {
        form.prepareFirstShow();
        form.genecbClick();
    }
    void checkNoErrors() const { expect(view.errors.empty(), "no error box, but: " + (view.errors.empty() ? "" : view.errors.front())); }

    QuietView view;
    form::Tdorvf form;
};

Figure listOneGenerating(platform::FileSystem& fs, const std::string& hostRoot, const Scale& scale) {
    FormForTiming window(fs);
    window.form.drlb.moveToFolder("M:\\Albums");
    form::Tdorvf& walks = window.form;
    const std::string host = hostRoot + "/Albums";
    Figure figure = measure(
        "List One + Generate, " + std::to_string(scale.albums) + " folders", [] {}, [&] { walks.lstcbClick(); },
        [&] { expect(writePlaylistsDirectly(host) == scale.albums + 1, "playlists written directly"); });
    window.checkNoErrors();
    expect(static_cast<std::size_t>(walks.DirCount()) == scale.albums, "List One folder count");
    expect(static_cast<std::size_t>(walks.FileTotal()) == scale.albums * scale.tracks, "List One file count");
    const std::string album = albumName(1);
    const auto playlistSize = std::filesystem::file_size(host + "/" + album + "/" + album + ".m3u");
    expect(playlistSize == scale.tracks * (trackName(1).size() + 2), "album playlist size");
    expect(std::filesystem::file_size(host + "/Albums.m3u") > 0, "group playlist written");
    return figure;
}

Figure listAllGenerating(platform::FileSystem& fs, const std::string& hostRoot, const Scale& scale) {
    FormForTiming window(fs);
    form::Tdorvf& walks = window.form;
    const std::string host = hostRoot + "/Library";
    const std::size_t folders = scale.artists * scale.artistAlbums;
    Figure figure = measure(
        "List All + Generate, " + std::to_string(scale.artists) + " x " + std::to_string(scale.artistAlbums) +
            " folders",
        [&] { walks.drlb.moveToFolder("M:\\Library"); }, [&] { walks.lstallClick(); },
        [&] { expect(writeLibraryDirectly(host) == folders + scale.artists, "playlists written directly"); });
    window.checkNoErrors();
    expect(static_cast<std::size_t>(walks.DirCount()) == folders, "List All folder count");
    expect(static_cast<std::size_t>(walks.FileTotal()) == folders * scale.tracks, "List All file count");
    return figure;
}

void print(const Figure& figure) {
    const double ratio = figure.real / figure.floor;
    std::printf("%-42s %10.1f ms %10.1f ms %7.2f  %s\n", figure.label.c_str(), figure.real * 1000,
                figure.floor * 1000, ratio, ratio <= RatioGoal ? "ok" : "SLOW");
}

int run(const Scale& scale) {
    const ScratchFolder scratch;
    const std::string& root = scratch.root();
    std::printf("Dorvane benchmark, %.*s scale, library in %s\n", static_cast<int>(scale.name.size()),
                scale.name.data(), root.c_str());
    const double buildSeconds = secondsFor([&] {
        buildFlatFolder(root + "/Listing", scale.listingFiles);
        buildAlbumFolder(root + "/Albums", scale.albums, scale.tracks);
        buildLibrary(root + "/Library", scale.artists, scale.artistAlbums, scale.tracks);
    });
    std::printf("library built in %.1f s; best of %d runs each, after one warm-up run\n\n", buildSeconds, Rounds);
    std::printf("%-42s %13s %13s %7s  (goal: ratio <= %.0f)\n", "", "dorvane", "floor", "ratio", RatioGoal);

    const auto fs = driveM(root);
    print(listingReread(*fs, root, scale));
    print(listOneGenerating(*fs, root, scale));
    print(listAllGenerating(*fs, root, scale));
    std::fflush(stdout);
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: dorvane_bench [--scale small|full]\n");
    return 2;
}

}  // namespace
}  // namespace dorvane::bench

int main(int argc, char** argv) {
    using namespace dorvane::bench;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const Scale* scale = &FullScale;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view value;
        if (args[i] == "--scale" && i + 1 < args.size()) value = args[++i];
        else if (args[i].starts_with("--scale=")) value = args[i].substr(8);
        else return usage();
        if (value == "small") scale = &SmallScale;
        else if (value == "full") scale = &FullScale;
        else return usage();
    }
    try {
        return run(*scale);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "dorvane_bench: %s\n", error.what());
        return 1;
    }
}
