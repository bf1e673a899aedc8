/*
 * Keeps oversized input out of memory, either while reading a file itself or ahead of another
 * reader. Both functions refuse a regular file by its measured size and share one message; the
 * reading one also counts the bytes as they arrive.
 */
#include "core/InputFile.h"

#include <fstream>

namespace fs = std::filesystem;

namespace orv {
namespace {

[[noreturn]] void tooLarge(const fs::path& file) {
    throw InputFileError("Datoteka " + file.string() + " je večja od " + std::to_string(MaxInputFileBytes / (1024 * 1024)) +
                         " MB; tako velikih vhodnih datotek program ne bere.");
}

}  // namespace

std::string readInputFile(const fs::path& file) {
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) {
        const auto size = fs::file_size(file, ec);
        if (!ec && size > MaxInputFileBytes) tooLarge(file);
    }
    std::ifstream in(file, std::ios::binary);
    // Directories are tested separately because opening a stream on one can succeed on some
    // platforms.
    if (!in || fs::is_directory(file, ec)) throw InputFileError("Datoteke " + file.string() + " ni mogoče odpreti.");
    std::string bytes;
    char buf[65536];
    // The last, partly filled block makes read() fail, so gcount() is what keeps its bytes. An
    // empty file yields an empty string.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        bytes.append(buf, static_cast<size_t>(in.gcount()));
        // a file that grew since it was measured, or one without a size, stops here
        if (bytes.size() > MaxInputFileBytes) tooLarge(file);
    }
    return bytes;
}

void checkInputFileSize(const fs::path& file) {
    std::error_code ec;
    const auto st = fs::status(file, ec);
    if (ec || !fs::exists(st) || fs::is_directory(st)) return;
    if (!fs::is_regular_file(st)) throw InputFileError("Datoteka " + file.string() + " ni navadna datoteka; program jo bere le iz datoteke na disku.");
    const auto size = fs::file_size(file, ec);
    if (!ec && size > MaxInputFileBytes) tooLarge(file);
}

}  // namespace orv
