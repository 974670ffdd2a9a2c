// The disturbances of benchmarks/warnings.sh: a program that keeps one processor busy (spin) or
// streams two buffers far larger than the caches through memory (stream), for at most SECONDS, so
// that a forgotten hog ends by itself. The script pins it with taskset and builds it with any C++
// compiler: it needs nothing of the project.
//   hog spin SECONDS
//   hog stream SECONDS [MiB per buffer, default 128]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool over(std::chrono::steady_clock::time_point end) {
    return std::chrono::steady_clock::now() >= end;
}

void spin(std::chrono::steady_clock::time_point end) {
    while (!over(end)) {
        for (int k = 0; k < 1'000'000; ++k) {
            asm volatile("");
        }
    }
}

void stream(std::chrono::steady_clock::time_point end, std::size_t mebibytes) {
    const std::size_t bytes = mebibytes << 20;
    std::vector<unsigned char> a(bytes, 1);
    std::vector<unsigned char> b(bytes, 2);
    while (!over(end)) {
        std::memcpy(b.data(), a.data(), bytes);
        asm volatile("" : : "r"(b.data()) : "memory");
        std::memcpy(a.data(), b.data(), bytes);
        asm volatile("" : : "r"(a.data()) : "memory");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::string(argv[1]) != "spin" && std::string(argv[1]) != "stream")) {
        std::fputs("usage: hog spin|stream SECONDS [MiB]\n", stderr);
        return 2;
    }
    const long seconds = std::strtol(argv[2], nullptr, 10);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    if (std::string(argv[1]) == "spin") {
        spin(end);
    } else {
        const long mebibytes = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 128;
        stream(end, mebibytes > 0 ? static_cast<std::size_t>(mebibytes) : 128);
    }
    return 0;
}
