/*
 * Builds a SystemCalls table whose entries pass each call on to the real host call while adding to
 * one shared tally. Every call adds to calls, and those that change files also add to changes. The
 * Counted template makes one forwarding function per member, fixed at compile time, so the table
 * holds plain function pointers. openat has its own function because whether it changes anything
 * depends on its flags.
 */
#include "bench/CountedCalls.h"

namespace dorvane::bench {
namespace {

using platform::SystemCalls;

// Every counted function forwards to this one copy of the real table.
const SystemCalls host = SystemCalls::real();
CallTally tally;

enum class Kind { Looks, Changes };

// hostCalls: the system calls the function makes here.
template <auto Member, Kind kind, std::size_t hostCalls>
struct Counted;

// Matches a member that is a function pointer and unpacks its result and argument types, so call
// has exactly that signature and can be stored back in the table.
template <typename Result, typename... Args, Result (*SystemCalls::*Member)(Args...), Kind kind,
          std::size_t hostCalls>
struct Counted<Member, kind, hostCalls> {
    static Result call(Args... args) {
        tally.calls += hostCalls;
        if (kind == Kind::Changes) ++tally.changes;
        return (host.*Member)(args...);
    }
};

template <auto Member, std::size_t hostCalls = 1>
constexpr auto looks = &Counted<Member, Kind::Looks, hostCalls>::call;
template <auto Member>
constexpr auto changes = &Counted<Member, Kind::Changes, 1>::call;

int countedOpen(int folderFd, const char* name, int flags, mode_t mode) {
    ++tally.calls;
    // An open counts as a change only when it may create the file.
    if ((flags & O_CREAT) != 0) ++tally.changes;
    return host.openat(folderFd, name, flags, mode);
}

}  // namespace

SystemCalls countedCalls() {
    SystemCalls calls = host;
    calls.openat = countedOpen;
    calls.close = looks<&SystemCalls::close>;
    calls.pread = looks<&SystemCalls::pread>;
    calls.pwrite = changes<&SystemCalls::pwrite>;
    calls.fstat = looks<&SystemCalls::fstat>;
    calls.fstatat = looks<&SystemCalls::fstatat>;
    calls.readlinkat = looks<&SystemCalls::readlinkat>;
    calls.stat = looks<&SystemCalls::stat>;
    calls.ftruncate = changes<&SystemCalls::ftruncate>;
    calls.fallocate = changes<&SystemCalls::fallocate>;
    calls.fchmod = changes<&SystemCalls::fchmod>;
    calls.fchown = changes<&SystemCalls::fchown>;
    calls.flock = looks<&SystemCalls::flock>;
    calls.setRecordLock = looks<&SystemCalls::setRecordLock>;
    calls.renameat = changes<&SystemCalls::renameat>;
    calls.renameat2 = changes<&SystemCalls::renameat2>;
    calls.linkat = changes<&SystemCalls::linkat>;
    calls.fsync = looks<&SystemCalls::fsync>;
    calls.statx = looks<&SystemCalls::statx>;
    calls.unlinkat = changes<&SystemCalls::unlinkat>;
    calls.fchdir = looks<&SystemCalls::fchdir>;
    calls.flistxattr = looks<&SystemCalls::flistxattr>;
    calls.fgetxattr = looks<&SystemCalls::fgetxattr>;
    calls.fsetxattr = changes<&SystemCalls::fsetxattr>;
    calls.fremovexattr = changes<&SystemCalls::fremovexattr>;
    return calls;
}

CallTally callTally() { return tally; }

}  // namespace dorvane::bench
