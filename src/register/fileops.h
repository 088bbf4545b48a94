// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The journal's calls into the file system, in one place, so that a test can make the n-th
// of them fail as a full disk or a failing one would (as SQLite tests its I/O): open, write,
// flush, truncate and rename. Internal to the register; tests reach it through
// registry::testing.
#include <QString>

#include <sys/types.h>

namespace registry {

namespace testing {
// From now on, the `n`-th file operation of the journal (1 for the next one) fails with
// `error`, and every one after it too when `persistent`; n = 0 fails none. Returns how many
// operations ran since the last call.
int failFileOperation(int n, int error, bool persistent = false);
} // namespace testing

namespace detail::fileops {

// A private file (privatefiles::open): a descriptor or -1 with the cause in `error`.
int open(const QString &path, int flags, int *error);
// The whole of `data`; false with the cause.
bool write(int fd, const char *data, qint64 size, int *error);
// fdatasync, or with `whole` fsync.
bool sync(int fd, bool whole, int *error);
bool truncate(int fd, qint64 size, int *error);
bool rename(const QString &from, const QString &to, int *error);

} // namespace detail::fileops

} // namespace registry
