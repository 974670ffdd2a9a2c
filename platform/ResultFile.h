// Where a record goes, and its way there: to a descriptor as it stands, or into a results file
// written whole or not at all (a temporary beside it, renamed over it once complete). Everything
// that can be known before the work is checked by prepare; until the commit an existing file is
// untouched, and every end of the process that does not commit (an error, an exit, a signal that
// ends the process) removes the temporary. One destination at a time.
#pragma once

#include <string>
#include <string_view>

namespace Platform::ResultFile {

// Why a destination cannot be written, in words that follow "cannot write 'PATH': ". When `about`
// is not empty the reason goes on with that path (a directory or a link, for the caller to show
// quoted) and then with `rest`.
struct Refusal {
    std::string reason;  // empty: no refusal
    std::string about;
    std::string rest;

    explicit operator bool() const { return !reason.empty(); }
};

// Makes ready to write to `path`, walked one component at a time:
// - "-", /dev/stdout, /dev/stderr, /dev/fd/N and any other name of an entry of this process's
//   descriptor directory in /proc (/proc/self/fd/N, /proc/thread-self/fd/N, /proc/PID/fd/N, in
//   any spelling) name an open descriptor, which must be open for writing and, for a pipe or a
//   socket, still have a reader; the record will be written to it as it is, at its offset (or at
//   the end, when it is open for appending), never renamed over;
// - a symbolic link, as the last component or any other, is followed to the path it holds
//   (relative to its own directory), whether or not that exists, unless it sits in a sticky,
//   world-writable directory and belongs to neither this process's user nor the directory's
//   owner: such a link is refused;
// - an existing file must be a regular file this process may write and, in a sticky directory,
//   one it may replace (its own, in its own directory, or with the right to ignore ownership);
//   in a sticky, world-writable directory it must be this user's or the directory owner's;
// - the directory must not be append-only;
// - the temporary, ".NAME.velkra-tmp.XXXXXX" in the directory of the file that will be replaced,
//   is made now, this process's own with mode 0600. The commit gives it the mode of the file it
//   replaces (or for a new file the permissions the umask leaves of 0666) once its contents are
//   synced, and the replaced file's owner (where the process may) once renamed.
Refusal prepare(const std::string& path);

// The descriptor prepare found, or -1 when the record goes to a file.
int descriptor();

// Writes the contents: to the descriptor, or into the temporary, which is synced and renamed over
// the file. Returns "" or strerror's text; a failed file leaves the path untouched and no
// temporary.
std::string commit(std::string_view contents);

}  // namespace Platform::ResultFile
