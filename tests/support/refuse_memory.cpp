#include "refuse_memory.h"

#include <cerrno>
#include <cstddef>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

bool RefuseSharedMemory(bool unnamedFiles)
{
#if defined(__x86_64__)
    constexpr unsigned Arch = offsetof(seccomp_data, arch);
    constexpr unsigned Number = offsetof(seccomp_data, nr);
    // The low half of an argument (little-endian).
    constexpr auto Argument = [](unsigned i) { return unsigned(offsetof(seccomp_data, args) + 8 * i); };
    constexpr unsigned Allow = SECCOMP_RET_ALLOW;
    const auto Fail = [](int error) { return unsigned(SECCOMP_RET_ERRNO | (error & SECCOMP_RET_DATA)); };

    std::vector<sock_filter> program{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, Arch),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, Allow),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, Number),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_memfd_create, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, Fail(ENOSYS)),
    };
    if (unnamedFiles) {
        // open(path, flags) and openat(dir, path, flags) with O_TMPFILE's own
        // bit (the flag also holds O_DIRECTORY's).
        constexpr unsigned TmpfileBit = O_TMPFILE & ~O_DIRECTORY;
        for (const auto& [call, flags] : {std::pair{SYS_open, 1u}, std::pair{SYS_openat, 2u}}) {
            program.insert(program.end(), {
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(call), 0, 4),
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS, Argument(flags)),
                BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, TmpfileBit, 0, 1),
                BPF_STMT(BPF_RET | BPF_K, Fail(EOPNOTSUPP)),
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS, Number),
            });
        }
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, Allow));

    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
#else
    (void)unnamedFiles;
    return false;
#endif
}
