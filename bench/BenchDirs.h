// A directory of its own for one benchmark run, under the system's temp folder.
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace orv::bench {

inline std::filesystem::path freshDir(const char* name) {
    const std::filesystem::path p =
        std::filesystem::temp_directory_path() / (std::string("obresti-bench-") + name + "-" + std::to_string(std::random_device{}()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

}  // namespace orv::bench
