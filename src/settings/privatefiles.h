// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's private files and folders, the one place of their rule: a folder it creates
// is 0700 (its own and the XDG folders above it, ~/.config, ~/.local/share, ~/.local/state),
// a file 0600, whatever the umask; and it writes only into files that are its own. A file
// is opened without following a link (O_NOFOLLOW, O_CLOEXEC) and kept only when it is a
// regular file owned by this user: anything else (a link, a device, a folder, a file of
// another account) is refused with kForeignFile and left untouched.
#include <QString>

namespace privatefiles {

// The error of a path that is there but is not a regular file of this user.
constexpr int kForeignFile = -1;

// Opens `path` with `flags` (O_RDONLY, O_RDWR, …, O_APPEND, O_CREAT; O_NOFOLLOW and O_CLOEXEC
// are added; a new file is 0600): its descriptor, or -1 with errno or kForeignFile in
// `error`. A file of this user left readable by others (an earlier version's) is made 0600.
int open(const QString &path, int flags, int *error);
// A file that may be there: true when it is missing or is one of this user's regular files
// (then 0600); false with the cause otherwise.
bool checkOwn(const QString &path, int *error);
// A folder only its owner may enter: created 0700 with every missing folder above it, and
// made 0700 when `tighten` and it is this user's. False with errno (ENOTDIR for a file).
bool makeFolder(const QString &folder, bool tighten, int *error);
// Flushes a folder's entries (a file created or renamed in it) to the disk.
bool syncFolder(const QString &folder);

} // namespace privatefiles
