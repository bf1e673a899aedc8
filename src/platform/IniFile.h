// Files of the initialisation form (sections in square brackets, lines key=value) read with
// inih, keeping the order of the file: the news file, the version file and the installation's
// obresti.ini. Section and key names are compared without regard to letter case.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::platform {

class IniFile {
public:
    struct Entry {
        std::string key, value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;  // in file order
    };

    // The text in UTF-8 (text that is not UTF-8 is read as code page 1250; a UTF-8 mark is
    // dropped). Keys may hold ':' (news titles do) and lines may be of any length.
    static IniFile parse(std::string_view text);
    // nullopt when the file cannot be read.
    static std::optional<IniFile> read(const std::filesystem::path& file);

    const std::vector<Section>& sections() const { return sections_; }
    const Section* section(std::string_view name) const;
    // The value of the first key of that name in the first section of that name.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

private:
    std::vector<Section> sections_;
};

}  // namespace orv::platform
