// Memory shared with the display server where memfds are refused (a seccomp
// filter, an old kernel): each case runs in a child process of its own, since
// the refusal cannot be lifted again.
#include "memfd.h"
#include "refuse_memory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::size_t Bytes = 3 * 4096;

// Child's exit codes.
enum : int { Memfd = 10, UnnamedFile = 11, NoMemory = 12, NoFilter = 77, Wrong = 1 };

// What the descriptor is: its link in /proc names a memfd "memfd:NAME", an
// unnamed file "FOLDER/#INODE (deleted)".
std::string Target(int fd)
{
    char link[PATH_MAX] = {};
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    return readlink(path.c_str(), link, sizeof(link) - 1) > 0 ? link : "";
}

// Maps memory in a child that refuses what `refuse` says, and tells which
// kind it got; Wrong if the memory does not work as shared memory.
int KindInChild(bool refuse, bool unnamedFiles)
{
    const pid_t child = fork();
    if (child == 0) {
        if (refuse && !RefuseSharedMemory(unnamedFiles))
            _exit(NoFilter);
        const TMappedMemfd shared = MapSharedMemory("tandril-test", Bytes);
        if (!shared.memory)
            _exit(shared.fd == -1 ? NoMemory : Wrong);
        // Written through the mapping, read through the descriptor, as the
        // display server would.
        std::memset(shared.memory, 0x5a, Bytes);
        unsigned char last = 0;
        if (pread(shared.fd, &last, 1, Bytes - 1) != 1 || last != 0x5a)
            _exit(Wrong);
        const std::string target = Target(shared.fd);
        munmap(shared.memory, Bytes);
        close(shared.fd);
        if (target.starts_with("/memfd:"))
            _exit(Memfd);
        _exit(target.ends_with("(deleted)") ? UnnamedFile : Wrong);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST(SharedMemory, MemfdFirstThenAnUnnamedFileThenNone)
{
    EXPECT_EQ(KindInChild(false, false), Memfd);
    const int withoutMemfd = KindInChild(true, false);
    if (withoutMemfd == NoFilter)
        GTEST_SKIP() << "no seccomp filter can be set here";
    EXPECT_EQ(withoutMemfd, UnnamedFile);
    EXPECT_EQ(KindInChild(true, true), NoMemory);
}
