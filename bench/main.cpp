/*
 * Benchmarks the program's folder listing and List All against floors that do the same reading
 * directly. It builds a scratch library, maps it as drive M: through a POSIX file system given
 * countedCalls(), and for each figure takes the best of several rounds of the real code and of its
 * floor. It then prints time ratios against goals, system calls per folder and peak memory. A
 * re-run over an unchanged library must write nothing, or the run fails. Other modes only build a
 * library, time one built elsewhere, or time a command until a file is written.
 */
#include "app/form/dorvu.h"
#include "bench/CountedCalls.h"
#include "bench/Floors.h"
#include "bench/PeakMemory.h"
#include "bench/QuietView.h"
#include "bench/ScratchLibrary.h"
#include "bench/ScriptTools.h"
#include "platform/posix/PosixFileSystem.h"
#include "playlist/FolderListing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane::bench {
namespace {

// Set from --rounds before any measurement; measure reads it for every figure.
int rounds = 3;
// Highest allowed ratio between real and floor time for each List All line.
constexpr double WalkGoal = 1.5;
constexpr double ListingGoal = 2.0;
// Ordering the names in the user's language: against plain reading, and against reading and
// sorting the same names by the same collation keys.
constexpr double CollatedListingGoal = 2.5;
constexpr double CollatedSortGoal = 1.5;
// The locale whose collation orders the collated listings; its first five characters name those
// figures.
constexpr std::string_view CollatedLocale = "fr_FR.UTF-8";

struct Scale {
    std::string_view name;
    std::size_t listingFiles;
    std::size_t artists;       // folders of the List All library
    std::size_t artistAlbums;  // subfolders of each of those
    std::size_t tracks;        // MP3 files in every album folder
};

// Full library: 1 + 200 × (1 + 50) = 10201 folders and 200 × 50 × 12 = 120000 tracks.
constexpr Scale FullScale{"full", 100000, 200, 50, 12};
constexpr Scale SmallScale{"small", 10000, 20, 50, 12};

// The best time of each side, and the system calls of its last run.
struct Figure {
    std::string label;
    double goal = 0;
    // Best times start at infinity, so the first measured round always replaces them.
    double real = std::numeric_limits<double>::infinity();
    double floor = std::numeric_limits<double>::infinity();
    std::size_t realCalls = 0;
    std::size_t floorCalls = 0;
    // printCalls divides both call counts by this: 1 for listings, the library's folder count for
    // walks.
    std::size_t folders = 1;  // the calls are shown per folder
};

using Step = std::function<void()>;

double secondsFor(const Step& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One untimed run of each first, so both find the folders in the kernel's caches; then the
// best of `rounds` each. prepare sets the files up as each run must find them, outside the timing.
void measure(Figure& figure, const Step& prepare, const Step& real, const Step& floor) {
    prepare();
    real();
    prepare();
    floor();
    // Floor and real alternate inside each round, each after its own prepare, so both start from
    // the same files.
    for (int round = 0; round < rounds; ++round) {
        prepare();
        const std::size_t floorBefore = floorCalls();
        figure.floor = std::min(figure.floor, secondsFor(floor));
        figure.floorCalls = floorCalls() - floorBefore;
        prepare();
        const std::size_t realBefore = callTally().calls;
        figure.real = std::min(figure.real, secondsFor(real));
        figure.realCalls = callTally().calls - realBefore;
    }
}

void expect(bool holds, const std::string& what) {
    if (!holds) throw std::runtime_error("wrong result: " + what);
}

// Maps only M:, onto hostRoot, so M:\Listing is hostRoot/Listing and M:\Library is
// hostRoot/Library.
std::unique_ptr<platform::FileSystem> driveM(const std::string& hostRoot) {
    platform::DriveMapping drive;
    drive.info.letter = 'M';
    drive.hostRoot = hostRoot;
    std::vector<platform::DriveMapping> drives{drive};
    return std::make_unique<platform::PosixFileSystem>(std::move(drives), hostRoot, countedCalls());
}

struct MemoryFigure {
    double before = 0;
    double peak = 0;
};

// A FolderListing with Mask *.mp3 moved back to the folder of many files, so it reads and sorts
// it again, beside the floor.
Figure listingReread(platform::FileSystem& fs, const std::string& label, double goal, const Scale& scale,
                     MemoryFigure& memory, const std::function<std::size_t()>& floor,
                     const std::string& folder = "M:\\Listing", const platform::Collation* collation = nullptr) {
    // The peak is reset before the listing exists, so memory.peak covers building it, its first
    // read and every round.
    resetPeakResident();
    memory.before = residentMiB();
    playlist::FolderListing listing(fs);
    listing.setCollation(collation);
    listing.setMask("*.mp3");
    listing.setFolder(folder);
    // start reads the folder once before timing; each prepare moves the listing to M:\, so setting
    // the folder back makes it read and sort all the files again.
    listing.start();
    std::size_t floorCount = 0;
    Figure figure{label, goal};
    measure(
        figure, [&] { listing.setFolder("M:\\"); }, [&] { listing.setFolder(folder); },
        [&] { floorCount = floor(); });
    memory.peak = peakResidentMiB();
    // Both sides must have seen every file, 100000 at full scale, or the run throws.
    expect(static_cast<std::size_t>(listing.count()) == scale.listingFiles, "listing count");
    expect(floorCount == scale.listingFiles, "readdir count");
    return figure;
}

// The real form, prepared as for its first showing, with "Generate Files" ticked or not.
class FormForTiming {
public:
    // view is declared before form and so is constructed first; the form gets it before
    // prepareFirstShow and the optional tick.
    FormForTiming(platform::FileSystem& fs, bool generating) : form(fs, {}, view) {
        form.prepareFirstShow();
        if (generating) form.genecbClick();
    }
    void checkNoErrors() const {
        expect(view.errors.empty(), "no error box, but: " + (view.errors.empty() ? "" : view.errors.front()));
    }

    QuietView view;
    form::Tdorvf form;
};

// The List All runs over the library, each beside its floor.
class LibraryFigures {
public:
    // The initializers rely on member order: host_ is declared before playlists_, which is built
    // from it; folders_ counts the root with every artist and album folder, 1 + artists × (1 +
    // albums).
    LibraryFigures(platform::FileSystem& fs, const std::string& hostRoot, const Scale& scale)
        : fs_(fs),
          scale_(scale),
          host_(hostRoot + "/Library"),
          playlists_(libraryPlaylists(host_, scale.artists, scale.artistAlbums)),
          folders_(1 + scale.artists * (1 + scale.artistAlbums)) {
        // Each form starts on the library, so what it reads first is no larger than the walk.
        fs.enterFolder("M:\\Library");
    }

    Figure unticked() {
        FormForTiming window(fs_, false);
        Figure figure = walkFigure(window, "List All, box unticked", [] {}, PlaylistWork::None);
        // With the box unticked no playlist may exist afterwards: every stamp must equal the
        // default stamp of a missing file.
        expect(stampsOf(playlists_) == std::vector<FileStamp>(playlists_.size()), "no playlist written");
        return figure;
    }

    Figure withoutPlaylists() {
        FormForTiming window(fs_, true);
        // Every prepare deletes all playlists, so each timed walk creates every one anew.
        Figure figure = walkFigure(window, "List All, no playlists yet", [&] { removeFiles(playlists_); },
                                   PlaylistWork::CreateNew);
        checkPlaylistSizes();
        return figure;
    }

    // The playlists as the walk before left them; reports what the walks changed on disk.
    Figure unchanged(std::size_t& changingCalls, bool& stampsKept) {
        // One untimed walk writes the playlists first, so the stamps and the change count taken
        // after it are what the timed walks must leave as they are.
        FormForTiming window(fs_, true);
        moveToLibrary(window);
        window.form.lstallClick();
        const std::vector<FileStamp> before = stampsOf(playlists_);
        const std::size_t changesBefore = callTally().changes;
        Figure figure = walkFigure(window, "List All, re-run, nothing changed", [] {}, PlaylistWork::ReadExisting);
        changingCalls = callTally().changes - changesBefore;
        stampsKept = stampsOf(playlists_) == before;
        checkPlaylistSizes();
        return figure;
    }

    Figure everyPlaylistChanged() {
        FormForTiming window(fs_, true);
        // Each prepare gives every playlist one old line, so each timed walk finds all of them out
        // of date.
        Figure figure = walkFigure(window, "List All, re-run, every playlist changed",
                                   [&] { overwriteFiles(playlists_, "Old.mp3\r\n"); }, PlaylistWork::ReplaceByRename);
        checkPlaylistSizes();
        return figure;
    }

private:
    // Called in every prepare, so each timed List All starts from M:\Library.
    void moveToLibrary(FormForTiming& window) { window.form.drlb.moveToFolder("M:\\Library"); }

    Figure walkFigure(FormForTiming& window, std::string label, const Step& prepareFiles, PlaylistWork work) {
        Figure figure{std::move(label), WalkGoal};
        figure.folders = folders_;
        std::size_t floorFolders = 0;
        // The floor reads the host tree directly with the same kind of playlist work and returns
        // how many folders it read.
        measure(
            figure,
            [&] {
                prepareFiles();
                moveToLibrary(window);
            },
            [&] { window.form.lstallClick(); }, [&] { floorFolders = walkLibraryDirectly(host_, work); });
        window.checkNoErrors();
        expect(floorFolders == folders_, "folders read directly");
        const std::size_t albums = scale_.artists * scale_.artistAlbums;
        // List All must count each album folder and every track: at full scale 10000 folders and
        // 120000 files.
        expect(static_cast<std::size_t>(window.form.DirCount()) == albums, "List All folder count");
        expect(static_cast<std::size_t>(window.form.FileTotal()) == albums * scale_.tracks, "List All file count");
        return figure;
    }

    void checkPlaylistSizes() const {
        const std::string album = albumName(1);
        const std::string albumPlaylist = host_ + "/" + artistName(1) + "/" + album + "/" + album + ".m3u";
        // An album playlist line is a track name plus CR LF; trackName(1) is "Artist 919 - Track
        // Title 000001.mp3", 35 characters, so 12 lines make 12 × 37 = 444 bytes.
        expect(std::filesystem::file_size(albumPlaylist) == scale_.tracks * (trackName(1).size() + 2),
               "album playlist size");
        const std::string groupLine = album + "/" + album + ".m3u\r\n";
        // playlists_.back() is the last artist's own playlist; each album line such as "Album
        // 00001/Album 00001.m3u" plus CR LF is 29 bytes, so 50 albums make 1450.
        expect(std::filesystem::file_size(playlists_.back()) == scale_.artistAlbums * groupLine.size(),
               "group playlist size");
    }

    platform::FileSystem& fs_;
    const Scale& scale_;
    std::string host_;
    std::vector<std::string> playlists_;
    std::size_t folders_;
};

void printTimes(const Figure& figure) {
    // A ratio above the goal prints SLOW but does not make the run fail.
    const double ratio = figure.real / figure.floor;
    std::printf("%-42s %10.1f ms %10.1f ms %7.2f  <= %.1f  %s\n", figure.label.c_str(), figure.real * 1000,
                figure.floor * 1000, ratio, figure.goal, ratio <= figure.goal ? "ok" : "SLOW");
}

void printCalls(const Figure& figure) {
    // Example: 20402 calls over 10201 folders prints 2.0.
    const auto perFolder = [&](std::size_t calls) { return static_cast<double>(calls) / static_cast<double>(figure.folders); };
    std::printf("%-42s %13.1f %13.1f\n", figure.label.c_str(), perFolder(figure.realCalls), perFolder(figure.floorCalls));
}

int run(const Scale& scale) {
    const ScratchFolder scratch;
    const std::string& root = scratch.root();
    std::printf("Dorvane benchmark, %.*s scale, library in %s\n", static_cast<int>(scale.name.size()),
                scale.name.data(), root.c_str());
    // The build time covers all three trees; it is printed but judged against nothing.
    const double buildSeconds = secondsFor([&] {
        buildFlatFolder(root + "/Listing", scale.listingFiles);
        buildAccentedFolder(root + "/Accented", scale.listingFiles);
        buildLibrary(root + "/Library", scale.artists, scale.artistAlbums, scale.tracks);
    });
    std::printf("library of %zu folders built in %.1f s; best of %d runs each, after one warm-up run\n\n",
                1 + scale.artists * (1 + scale.artistAlbums), buildSeconds, rounds);
    std::printf("%-42s %13s %13s %7s  %s\n", "", "dorvane", "floor", "ratio", "goal");
    std::fflush(stdout);

    const auto fs = driveM(root);
    std::vector<Figure> figures;
    const auto add = [&](Figure figure) {
        printTimes(figure);
        std::fflush(stdout);
        figures.push_back(std::move(figure));
    };
    MemoryFigure listingMemory;
    const std::string listingHost = root + "/Listing";
    const std::string listingLabel = "listing re-read, " + std::to_string(scale.listingFiles) + " files";
    add(listingReread(*fs, listingLabel, ListingGoal, scale, listingMemory, [&] { return readFolderOnly(listingHost); }));
    {
        // One collation object serves all four collated figures, so it must outlive every listing
        // built with it.
        const auto collation = platform::collationForLocale(CollatedLocale);
        MemoryFigure collatedMemory;
        const std::string label = "listing re-read, " + std::string(CollatedLocale.substr(0, 5)) + " order";
        add(listingReread(*fs, label, CollatedListingGoal, scale, collatedMemory,
                          [&] { return readFolderOnly(listingHost); }, "M:\\Listing", collation.get()));
        add(listingReread(*fs, label + ", keys sorted", CollatedSortGoal, scale, collatedMemory,
                          [&] { return readFolderAndSortByKeys(listingHost, *collation); }, "M:\\Listing",
                          collation.get()));
        const std::string accentedHost = root + "/Accented";
        const std::string accented = "accented names, " + std::string(CollatedLocale.substr(0, 5)) + " order";
        add(listingReread(*fs, accented, CollatedListingGoal, scale, collatedMemory,
                          [&] { return readFolderOnly(accentedHost); }, "M:\\Accented", collation.get()));
        add(listingReread(*fs, accented + ", keys sorted", CollatedSortGoal, scale, collatedMemory,
                          [&] { return readFolderAndSortByKeys(accentedHost, *collation); }, "M:\\Accented",
                          collation.get()));
    }

    // Constructing LibraryFigures enters M:\Library before the memory baseline is read.
    LibraryFigures library(*fs, root, scale);
    resetPeakResident();
    MemoryFigure libraryMemory{residentMiB(), 0};
    // The order matters: unticked needs a library with no playlists, withoutPlaylists creates
    // them, and the last two re-run over what the one before left.
    add(library.unticked());
    add(library.withoutPlaylists());
    std::size_t changingCalls = 0;
    bool stampsKept = false;
    add(library.unchanged(changingCalls, stampsKept));
    add(library.everyPlaylistChanged());
    libraryMemory.peak = peakResidentMiB();

    std::printf("\n%-42s %13s %13s\n", "system calls per folder, readdir left out", "dorvane", "floor");
    for (const Figure& figure : figures) printCalls(figure);
    std::printf("\nre-run over the unchanged library: %zu calls that change a file; inode, mtime and ctime of "
                "every playlist %s\n",
                changingCalls, stampsKept ? "unchanged" : "CHANGED");
    std::printf("peak resident size: %s %.1f MiB (%.1f MiB before it), List All runs %.1f MiB (%.1f MiB before)\n",
                figures.front().label.c_str(), listingMemory.peak, listingMemory.before, libraryMemory.peak,
                libraryMemory.before);
    std::fflush(stdout);
    // Checked after everything is printed, so the full report appears even when this check then
    // fails.
    expect(changingCalls == 0 && stampsKept, "a re-run over the unchanged library writes nothing");
    return 0;
}

// A library built beforehand (--make-library) and reached another way, a network share's mount:
// only the List All lines that create and re-read playlists, each beside its floor on the same
// mount.
int runOnLibraryAt(const Scale& scale, const std::string& root) {
    std::printf("Dorvane benchmark, %.*s scale, library in %s/Library; best of %d runs each, after one "
                "warm-up run\n\n",
                static_cast<int>(scale.name.size()), scale.name.data(), root.c_str(), rounds);
    std::printf("%-42s %13s %13s %7s  %s\n", "", "dorvane", "floor", "ratio", "goal");
    std::fflush(stdout);
    const auto fs = driveM(root);
    LibraryFigures library(*fs, root, scale);
    std::vector<Figure> figures;
    // Each line is printed as soon as it is measured; the unchanged line also fails the run if the
    // re-run wrote anything.
    for (const auto& line : {std::function<Figure()>([&] { return library.withoutPlaylists(); }),
                             std::function<Figure()>([&] {
                                 std::size_t changingCalls = 0;
                                 bool stampsKept = false;
                                 Figure figure = library.unchanged(changingCalls, stampsKept);
                                 expect(changingCalls == 0 && stampsKept, "a re-run over the unchanged library writes nothing");
                                 return figure;
                             })}) {
        figures.push_back(line());
        printTimes(figures.back());
        std::fflush(stdout);
    }
    std::printf("\n%-42s %13s %13s\n", "system calls per folder, readdir left out", "dorvane", "floor");
    for (const Figure& figure : figures) printCalls(figure);
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: dorvane_bench [--scale small|full] [--rounds N]\n"
                 "       dorvane_bench --make-library FOLDER [--scale small|full]\n"
                 "       dorvane_bench --library-at FOLDER [--scale small|full] [--rounds N]\n"
                 "       dorvane_bench --time-until-written FILE COMMAND [ARGUMENT...]\n");
    return 2;
}

const Scale* scaleNamed(std::string_view name) {
    if (name == "small") return &SmallScale;
    if (name == "full") return &FullScale;
    return nullptr;
}

}  // namespace
}  // namespace dorvane::bench

int main(int argc, char** argv) {
    using namespace dorvane::bench;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    try {
        // --time-until-written takes everything after FILE as the command, so it is handled before
        // the option loop; argv + 3 is the command's first word.
        if (args.size() >= 3 && args[0] == "--time-until-written")
            return timeUntilWritten(std::string(args[1]), std::span(argv + 3, argv + argc));
        const Scale* scale = &FullScale;
        std::string libraryFolder;
        std::string libraryAt;
        // Options may come in any order; --make-library takes precedence over --library-at, which
        // takes precedence over the full run.
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--library-at" && i + 1 < args.size()) {
                libraryAt = args[++i];
                continue;
            }
            if (args[i] == "--make-library" && i + 1 < args.size()) {
                libraryFolder = args[++i];
                continue;
            }
            if (args[i] == "--rounds" && i + 1 < args.size()) {
                // atoi returns 0 for text that is not a number, which the check below turns into
                // the usage text.
                rounds = std::atoi(std::string(args[++i]).c_str());
                if (rounds < 1) return usage();
                continue;
            }
            std::string_view value;
            // Accepts both "--scale NAME" and "--scale=NAME"; substr(8) skips the eight characters
            // of "--scale=".
            if (args[i] == "--scale" && i + 1 < args.size()) value = args[++i];
            else if (args[i].starts_with("--scale=")) value = args[i].substr(8);
            else return usage();
            scale = scaleNamed(value);
            if (scale == nullptr) return usage();
        }
        if (!libraryFolder.empty()) {
            // Builds the tree directly in FOLDER, while --library-at reads ROOT/Library, so a
            // library made here is timed by passing its parent folder.
            buildLibrary(libraryFolder, scale->artists, scale->artistAlbums, scale->tracks);
            return 0;
        }
        if (!libraryAt.empty()) return runOnLibraryAt(*scale, libraryAt);
        return run(*scale);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "dorvane_bench: %s\n", error.what());
        return 1;
    }
}
