// The vendor's news file "OrvenaNovice.txt" in the shared directory: each section a group,
// each key of it the title of an item and its value the item's link, all in file order. The
// file comes from the download server, so its links are only followed when they are web or
// mail addresses: a link to a program or a file on the workstation is refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orv::online {

inline constexpr const char* NewsFileName = "OrvenaNovice.txt";

struct NewsItem {
    std::string title, link;
};
struct NewsGroup {
    std::string title;
    std::vector<NewsItem> items;
};

// Size of a file in bytes; 0 when it does not exist.
std::uintmax_t FileSizeOf(const std::filesystem::path& file);

// The groups of the news file in file order (empty when it cannot be read).
std::vector<NewsGroup> readNews(const std::filesystem::path& file);

// Only http, https and mailto links are followed.
bool isOpenableNewsLink(const std::string& link);

// "Povezave ... ni mogoče odpreti: ..." for a link that is refused.
std::string refusedLinkText(const std::string& link);

}  // namespace orv::online
