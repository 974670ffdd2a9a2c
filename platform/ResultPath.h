// Where a results path leads: to one of the process's open descriptors, or to a name in a
// directory held open. The path is walked one component at a time from the root or the working
// directory, each directory opened by the kernel relative to the one before (so every permission
// check is the kernel's own), and a symbolic link anywhere on the way is read and followed only
// where the sticky-directory rule allows it.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/ResultFile.h"

namespace Platform::ResultPath {

struct Place {
    // The open descriptor the path names, or -1.
    int descriptor = -1;
    // Otherwise the directory that holds the file (an O_PATH descriptor the caller closes), that
    // directory as a message names it, and the file's name in it.
    int directory = -1;
    std::string directoryText;
    std::string name;
    bool exists = false;
    struct stat status {};  // the existing file's, not followed
};

// Walks `path`. On a refusal nothing is left open.
ResultFile::Refusal walk(const std::string& path, Place& place);

}  // namespace Platform::ResultPath
