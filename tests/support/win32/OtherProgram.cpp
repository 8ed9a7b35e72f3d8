/*
 * Opens an existing file for reading and writing with share mode 0, so no other open of that file
 * succeeds while the object lives. The handle is kept as a long long and turned back into a HANDLE
 * through INT_PTR.
 */
#include "tests/support/OtherProgram.h"

#include "platform/win32/SystemCalls.h"

namespace dorvane::testing {
namespace {

HANDLE handleOf(long long value) { return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(value)); }

long long openShutToOthers(const std::filesystem::path& file) {
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    return static_cast<long long>(reinterpret_cast<INT_PTR>(handle));
}

}  // namespace

OtherProgramOpen::OtherProgramOpen(const std::filesystem::path& file)
    : handle_(openShutToOthers(file)), holds_(handleOf(handle_) != INVALID_HANDLE_VALUE) {}

OtherProgramOpen::~OtherProgramOpen() {
    if (holds_) CloseHandle(handleOf(handle_));
}

}  // namespace dorvane::testing
