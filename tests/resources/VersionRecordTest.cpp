/*
 * Reads the running test program's own version record and icon group back through the Windows
 * APIs. SetUp copies the record into `record`, and every VerQueryValueA result points into it, so
 * it must live as long as those pointers are used.
 */
#include <windows.h>
#include <winver.h>

#include "ProgramIdentity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The version record and icon compiled from app/win32/dorvane.rc into this program, read back
// the way Windows (Explorer's properties page, the task bar) reads them.
namespace {

class VersionRecord : public ::testing::Test {
protected:
    void SetUp() override {
        char path[MAX_PATH] = {};
        ASSERT_NE(GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
        DWORD ignored = 0;
        // A zero size means the program carries no version record; GetLastError says why.
        const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
        ASSERT_NE(size, 0u) << "no version record, error " << GetLastError();
        record.resize(size);
        ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, record.data()));
    }

    // The text of a value of the one string block; nullopt-like "<absent>" when it is missing.
    std::string text(const char* name) {
        void* value = nullptr;
        UINT length = 0;
        // 040904E4 is language 0x0409 and code page 0x04E4, which is 1252, matching the one
        // translation checked below.
        const std::string query = std::string("\\StringFileInfo\\040904E4\\") + name;
        if (!VerQueryValueA(record.data(), query.c_str(), &value, &length)) return "<absent>";
        // A value that is present but empty comes back with length zero and is returned as an
        // empty string rather than read.
        return length == 0 ? std::string() : std::string(static_cast<const char*>(value));
    }

    std::vector<char> record;
};

TEST_F(VersionRecord, FixedPartNamesVersionsTypeAndSystem) {
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(record.data(), "\\", &value, &length));
    // Keeps every field read below inside the returned block.
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Each MS/LS pair holds the four 16-bit parts of a version, the upper two in MS.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_F(VersionRecord, OneUnitedStatesEnglishBlockInCodePage1252) {
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(record.data(), "\\VarFileInfo\\Translation", &value, &length));
    // Each translation is two WORDs, language then code page, so four bytes mean exactly one.
    ASSERT_EQ(length, 4u) << "exactly one translation";
    const auto* translation = static_cast<const WORD*>(value);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1252);
}

TEST_F(VersionRecord, TextsAreSetOrPresentAndEmpty) {
    EXPECT_EQ(text("CompanyName"), "quendrix");
    EXPECT_EQ(text("FileVersion"), DORVANE_VERSION_TEXT);
    EXPECT_EQ(text("ProductVersion"), DORVANE_PRODUCT_VERSION_TEXT);
    EXPECT_EQ(text("InternalName"), "dorvane");
    const std::string description = text("FileDescription");
    EXPECT_NE(description, "<absent>");
    EXPECT_FALSE(description.empty());
    EXPECT_EQ(description.find('\n'), std::string::npos) << "one line";
    for (const char* empty : {"LegalCopyright", "LegalTrademarks", "OriginalFilename", "ProductName", "Comments"})
        EXPECT_EQ(text(empty), "") << empty;
}

TEST_F(VersionRecord, MainIconIsOneThirtyTwoPixelSixteenColourPicture) {
    const HMODULE self = GetModuleHandleA(nullptr);
    // Resource type 14 is RT_GROUP_ICON, the group that points at the icon images.
    const HRSRC group = FindResourceA(self, "MAINICON", MAKEINTRESOURCEA(14));
    ASSERT_NE(group, nullptr) << "no MAINICON icon group";
    // The group: reserved, type 1, one entry of 14 bytes (width, height, colours, ..., bits).
    const auto* header = static_cast<const BYTE*>(LockResource(LoadResource(self, group)));
    ASSERT_NE(header, nullptr);
    // The count is the little-endian word at 4; the single entry begins at 6, with its bit count
    // at 12 and 13.
    EXPECT_EQ(header[4] | header[5] << 8, 1) << "one picture";
    EXPECT_EQ(header[6], 32);
    EXPECT_EQ(header[7], 32);
    EXPECT_EQ(header[8], 16);
    EXPECT_EQ(header[12] | header[13] << 8, 4) << "bits per pixel";
    // LoadIconA succeeding shows that Windows can build an icon from the group.
    EXPECT_NE(LoadIconA(self, "MAINICON"), nullptr);
}

}  // namespace
