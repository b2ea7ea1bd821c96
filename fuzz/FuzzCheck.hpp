#pragma once
// What every fuzzer shares: a check that stops the run with the broken rule named, and a
// scratch folder of its own that goes when the process ends.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

/// Stops the run (libFuzzer keeps the input) when a rule the code promises does not hold.
#define FUZZ_CHECK(condition)                                                                        \
    do {                                                                                             \
        if (!(condition)) {                                                                          \
            std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                            \
        }                                                                                            \
    } while (0)

namespace fuzz {

/// A fresh folder under the system's temporary folder, removed with its content when the
/// process ends normally.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bw-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("fuzz: cannot make a scratch folder");
            std::abort();
        }
        m_path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

/// This process's scratch folder.
inline const std::string& scratchFolder() {
    static const ScratchFolder folder;
    return folder.path();
}

/// Writes `size` bytes to `path`, replacing what was there.
inline void writeFile(const std::string& path, const unsigned char* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f != nullptr);
    if (size > 0) FUZZ_CHECK(std::fwrite(data, 1, size, f) == size);
    FUZZ_CHECK(std::fclose(f) == 0);
}

}  // namespace fuzz
