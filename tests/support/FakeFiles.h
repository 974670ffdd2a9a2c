// The system files a reading of the host sees, as a test gives them: a path and its contents each;
// a path not given cannot be read.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/HostConditions.h"

namespace TestSupport {

using FakeFiles = std::map<std::string, std::string>;

inline Platform::ReadFile readingFrom(const FakeFiles& files) {
    return [files](const std::string& path) -> std::optional<std::string> {
        const auto it = files.find(path);
        if (it == files.end()) {
            return std::nullopt;
        }
        return it->second;
    };
}

}  // namespace TestSupport
