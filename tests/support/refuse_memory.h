#pragma once

// Makes this process and every program it runs from now on find no memfds,
// as under a seccomp filter or a kernel before 3.17: memfd_create fails with
// ENOSYS. With `unnamedFiles` too, unnamed files (O_TMPFILE) fail with
// EOPNOTSUPP, as on a file system without them. False where it cannot (not
// x86-64, or the kernel refuses the filter).
bool RefuseSharedMemory(bool unnamedFiles);
