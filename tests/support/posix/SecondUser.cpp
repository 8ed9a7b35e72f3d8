/*
 * As root, creates a system account with no home folder and a nologin shell, named after the test
 * process's id, and deletes it on destruction. Without root, or when useradd fails, exists() is
 * false and start and run return -1. start forks a child that drops its supplementary groups,
 * group and user before it runs the body.
 */
#include "tests/support/posix/SecondUser.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace dorvane::testing {

SecondUser::SecondUser() : name_("dorvane-t" + std::to_string(::getpid())) {
    if (::geteuid() != 0) return;
    const std::string command = "useradd --system --no-create-home --shell /usr/sbin/nologin " + name_ +
                                " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
    const passwd* entry = ::getpwnam(name_.c_str());
    if (entry == nullptr) return;
    uid_ = entry->pw_uid;
    gid_ = entry->pw_gid;
    made_ = true;
}

SecondUser::~SecondUser() {
    if (!made_) return;
    const std::string command = "cd / && userdel " + name_ + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
}

pid_t SecondUser::start(const std::function<int()>& body) const {
    if (!made_) return -1;
    const pid_t child = ::fork();
    if (child != 0) return child;
    int status = 254;
    // Groups and group are changed before setuid, which removes the right to change them; if any
    // step fails the body is skipped and the child exits with 254.
    if (::setgroups(0, nullptr) == 0 && ::setgid(gid_) == 0 && ::setuid(uid_) == 0) {
        try {
            status = body();
        } catch (...) {
            // An escaping exception becomes status 253 instead of unwinding through the forked
            // copy of the test.
            status = 253;
        }
    }
    ::_exit(status);
}

int SecondUser::run(const std::function<int()>& body) const {
    const pid_t child = start(body);
    if (child < 0) return -1;
    int status = 0;
    // A failed wait or a child killed by a signal gives -1; otherwise the body's status, cut to
    // 0–255 by the exit.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace dorvane::testing
