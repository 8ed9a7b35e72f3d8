#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace dorvane::testing {

// A user account made for the test with useradd and removed again with it; only root can.
class SecondUser {
public:
    SecondUser();
    ~SecondUser();
    SecondUser(const SecondUser&) = delete;
    SecondUser& operator=(const SecondUser&) = delete;

    bool exists() const { return made_; }
    uid_t uid() const { return uid_; }
    gid_t gid() const { return gid_; }
    const std::string& name() const { return name_; }

    // Runs the body as this user in a child process; its result, or -1 when that failed.
    int run(const std::function<int()>& body) const;
    // The same, without waiting: the child's process id (-1 on failure).
    pid_t start(const std::function<int()>& body) const;

private:
    std::string name_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    bool made_ = false;
};

}  // namespace dorvane::testing
