// A results file written whole or not at all: a temporary beside it, renamed over it once complete.
// Until then the file is untouched, and every end of the process that does not commit (an error, an
// exit, a signal that ends the process) removes the temporary. One file at a time.
#pragma once

#include <string>
#include <string_view>

namespace Platform::ResultFile {

// Makes the temporary beside `path` (beside the file a symbolic link names, when `path` is one).
// Returns "" when ready, otherwise why not: strerror's text, or "not a regular file" for a path that
// names a device, a pipe or the like.
std::string prepare(const std::string& path);

// Writes the contents into the temporary, gives it the permissions the umask leaves of 0666 and
// renames it over the path. Returns "" or strerror's text; on failure the temporary is gone and the
// path untouched.
std::string commit(std::string_view contents);

}  // namespace Platform::ResultFile
