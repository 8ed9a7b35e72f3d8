/*
 * Helpers for the POSIX platform tests. They build drive tables with canonical host roots, turn a
 * child's outcome into words for test output, and run checks in a forked child that reports its
 * result through its exit status. runWithoutPrivileges builds on exitStatusInChild by casting a
 * ChildOutcome to an exit status in the child and back in the parent. expectInOutError turns one
 * action's thrown error into such an outcome.
 */
#include "tests/platform/posix/PosixTestSupport.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dorvane::testing {

platform::DriveMapping driveAt(char letter, const std::filesystem::path& hostRoot) {
    platform::DriveMapping mapping;
    mapping.info.letter = letter;
    // weakly_canonical resolves the existing prefix and keeps a tail that does not exist, so a
    // root that was never created still gets a normalized path.
    mapping.hostRoot = std::filesystem::weakly_canonical(hostRoot).string();
    return mapping;
}

std::vector<platform::DriveMapping> musicAndUnpluggedDriveTable(const TempTree& tree) {
    // M maps to the tree root and R to "unplugged" below it, a folder this function does not
    // create.
    return {driveAt('M', tree.root()), driveAt('R', tree.path("unplugged"))};
}

std::string describe(ChildOutcome outcome) {
    switch (outcome) {
    case ChildOutcome::Passed: return "passed";
    case ChildOutcome::NoError: return "no error was raised";
    case ChildOutcome::WrongCode: return "EInOutError with another code";
    case ChildOutcome::WrongMessage: return "EInOutError with another message";
    case ChildOutcome::WrongException: return "another exception";
    case ChildOutcome::TreeNotReachable: return "the unprivileged user cannot reach the test tree";
    case ChildOutcome::CannotDropPrivileges: return "setgid/setuid to nobody failed";
    case ChildOutcome::ForkFailed: return "fork failed";
    case ChildOutcome::Crashed: return "the child process did not exit normally";
    }
    // Reached only for a value that is not a named enumerator, e.g. an exit status of 42 cast back
    // gives "unknown exit status 42".
    return "unknown exit status " + std::to_string(static_cast<int>(outcome));
}

void PrintTo(ChildOutcome outcome, std::ostream* out) { *out << describe(outcome); }

int exitStatusInChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // Stays 255 when body throws, since the catch swallows every exception; _exit then ends
        // the child without running atexit handlers or flushing inherited stdio buffers a second
        // time.
        int status = 255;
        try {
            status = body();
        } catch (...) {
        }
        _exit(status);
    }
    int status = 0;
    // Gives -1 both when waitpid fails and when a signal ended the child; only the low 8 bits of
    // the exit code come back.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

ChildOutcome runWithoutPrivileges(const std::function<ChildOutcome()>& check) {
    // Without root, permission bits already bind, so the check runs here and its effects stay in
    // this process.
    if (geteuid() != 0) return check();
    const int status = exitStatusInChild([&] {
        const passwd* nobody = getpwnam("nobody");
        // Without a "nobody" entry, fixed numeric ids are used instead.
        const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
        const gid_t gid = nobody != nullptr ? nobody->pw_gid : 65534;
        // Supplementary groups and the group are changed first, because once setuid gives up root
        // the process can no longer change them.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
            return static_cast<int>(ChildOutcome::CannotDropPrivileges);
        return static_cast<int>(check());
    });
    // Any -1, a failed fork included, is reported as Crashed; otherwise the status is the child's
    // enumerator, e.g. 3 becomes WrongMessage.
    return status < 0 ? ChildOutcome::Crashed : static_cast<ChildOutcome>(status);
}

// The code is checked before the message, so an error with a wrong code and a wrong message
// reports WrongCode.
ChildOutcome expectInOutError(const std::function<void()>& action, int code, const std::string& message) {
    try {
        action();
    } catch (const EInOutError& error) {
        if (error.errorCode() != code) return ChildOutcome::WrongCode;
        return error.message() == message ? ChildOutcome::Passed : ChildOutcome::WrongMessage;
    } catch (...) {
        return ChildOutcome::WrongException;
    }
    return ChildOutcome::NoError;
}

}  // namespace dorvane::testing
