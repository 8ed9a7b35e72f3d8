#include "ProgramIdentity.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// The manual page, the AppStream data, the package's changelog and the Windows manifest are
// written by hand; they must name the version project() gives the program, which --version prints.
namespace {

std::string contentOf(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Where a file names the version: the piece from the first `opening` to the next `closing`
// holds before + version + after.
struct VersionPlace {
    const char* name;
    const char* path;
    const char* opening;
    char closing;
    const char* before;
    const char* after;
};

class PackagingVersion : public ::testing::TestWithParam<VersionPlace> {};

TEST_P(PackagingVersion, NamesTheProgramsVersion) {
    const VersionPlace& row = GetParam();
    const std::string text = contentOf(row.path);
    const std::size_t start = text.find(row.opening);
    ASSERT_NE(start, std::string::npos) << row.path;
    const std::string piece = text.substr(start, text.find(row.closing, start) - start);
    EXPECT_NE(piece.find(row.before + std::string(dorvane::ProgramVersion) + row.after), std::string::npos) << piece;
}

INSTANTIATE_TEST_SUITE_P(
    Files, PackagingVersion,
    ::testing::Values(VersionPlace{"ManualPageTitle", DORVANE_MANUAL_PAGE, ".TH ", '\n', "\"Dorvane ", "\""},
                      VersionPlace{"ManualPageVersionOption", DORVANE_MANUAL_PAGE, "Prints the program's version", '\n',
                                   "version, ", ","},
                      VersionPlace{"NewestAppStreamRelease", DORVANE_METAINFO, "<release ", '>', "version=\"", "\""},
                      VersionPlace{"NewestChangelogEntry", DORVANE_PACKAGE_CHANGELOG, "", '\n', "dorvane (", "-"},
                      VersionPlace{"WindowsManifestIdentity", DORVANE_WINDOWS_MANIFEST, "<assemblyIdentity ", '>',
                                   "version=\"", "\""}),
    [](const ::testing::TestParamInfo<VersionPlace>& row) { return std::string(row.param.name); });

}  // namespace
