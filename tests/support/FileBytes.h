// Reading and writing whole files in tests, and the bytes of a database folder's tables: what a
// test compares to prove that nothing was changed.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace orv::test {

inline std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The bytes of every table file (*.dat) of a database folder, by file name.
inline std::map<std::string, std::string> tableBytes(const std::filesystem::path& dir) {
    std::map<std::string, std::string> m;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".dat") m[e.path().filename().string()] = readBytes(e.path());
    return m;
}

// The bytes of every file of a folder (not its subfolders, nor the lock file whose locks change
// as processes come and go), by file name.
inline std::map<std::string, std::string> folderBytes(const std::filesystem::path& dir) {
    std::map<std::string, std::string> m;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename() != "obresti.lck") m[e.path().filename().string()] = readBytes(e.path());
    return m;
}

// The first file of dir whose name starts with prefix; empty when there is none.
inline std::filesystem::path firstFileStartingWith(const std::filesystem::path& dir, const std::string& prefix) {
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) return e.path();
    return {};
}

}  // namespace orv::test
