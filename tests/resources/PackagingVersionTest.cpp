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

TEST(PackagingVersion, TheManualPageNamesTheProgramsVersion) {
    const std::string page = contentOf(DORVANE_MANUAL_PAGE);
    ASSERT_FALSE(page.empty());
    const std::string version(dorvane::ProgramVersion);
    const std::size_t title = page.find(".TH ");
    ASSERT_NE(title, std::string::npos);
    const std::string header = page.substr(title, page.find('\n', title) - title);
    EXPECT_NE(header.find("\"Dorvane " + version + "\""), std::string::npos) << header;
    EXPECT_NE(page.find("Prints the program's version, " + version + ","), std::string::npos);
}

TEST(PackagingVersion, TheNewestReleaseInTheAppStreamDataIsTheProgramsVersion) {
    const std::string metainfo = contentOf(DORVANE_METAINFO);
    const std::size_t release = metainfo.find("<release ");
    ASSERT_NE(release, std::string::npos);
    const std::string newest = metainfo.substr(release, metainfo.find('>', release) - release);
    EXPECT_NE(newest.find("version=\"" + std::string(dorvane::ProgramVersion) + "\""), std::string::npos) << newest;
}

TEST(PackagingVersion, TheNewestChangelogEntryPackagesTheProgramsVersion) {
    const std::string changelog = contentOf(DORVANE_PACKAGE_CHANGELOG);
    const std::string newest = changelog.substr(0, changelog.find('\n'));
    EXPECT_EQ(newest.rfind("dorvane (" + std::string(dorvane::ProgramVersion) + "-", 0), 0u) << newest;
}

TEST(PackagingVersion, TheWindowsManifestNamesTheProgramsVersion) {
    const std::string manifest = contentOf(DORVANE_WINDOWS_MANIFEST);
    const std::size_t identity = manifest.find("<assemblyIdentity ");
    ASSERT_NE(identity, std::string::npos);
    const std::string element = manifest.substr(identity, manifest.find('>', identity) - identity);
    EXPECT_NE(element.find("version=\"" + std::string(dorvane::ProgramVersion) + "\""), std::string::npos) << element;
}

}  // namespace
