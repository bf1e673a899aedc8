// Delimited text (fields separated by ';' or another character, one record a line), the
// one reader behind every such file the program takes in: debt changes, rate tables, the
// installation data and the partner file. Also the decoding of a file people bring us, which
// older Slovenian programs write in code page 1250 and newer ones in UTF-8.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// A record the reader cannot take apart; line is where that record starts (1-based), reason
// says what is wrong in Slovenian ("narekovaj ni zaprt").
struct DelimitedError : std::runtime_error {
    DelimitedError(int l, std::string r);
    int line;
    std::string reason;
};

struct DelimitedOptions {
    char separator = ';';
    // A field may also be enclosed in single quotes (the quote doubled inside), as in files
    // exported by programs that quote that way.
    bool singleQuotes = false;
};

struct DelimitedRecord {
    int line = 0;  // where the record starts
    std::vector<std::string> fields;
    bool blank() const { return fields.size() == 1 && fields[0].find_first_not_of(" \t") == std::string::npos; }
};

// Reads records one after another from text held in memory. A record ends at LF or CR LF
// outside quotes. A field is bare (taken as it stands, blanks included) or quoted: the quote
// opens it only as its first character other than blanks, a doubled quote inside stands for
// one, and only blanks may follow the closing quote. A quote inside a bare value is an
// ordinary character (O'Brien). A quoted field may span lines.
class DelimitedReader {
public:
    explicit DelimitedReader(std::string_view text, DelimitedOptions options = {});
    // False at the end of the text; throws DelimitedError for a record it cannot read.
    bool next(DelimitedRecord& record);

private:
    std::string_view text_;
    DelimitedOptions options_;
    size_t pos_ = 0;
    int line_ = 1;
};

// The field as a writer of the format puts it: between double quotes, a double quote inside
// doubled.
std::string quotedField(std::string_view text);

// The text of a file people bring us, in UTF-8. A UTF-8 mark is dropped; text that is not
// UTF-8 is read as code page 1250, unless it holds a byte that page has no character for.
// Throws DelimitedError naming the line of a byte that is neither.
std::string userTextToUtf8(std::string bytes);

}  // namespace orv
