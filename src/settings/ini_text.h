// An INI file held as its lines, read and updated the way the Windows profile-string functions
// do it, so that everything the program does not touch (other sections, unknown keys, comments,
// line ends, a byte-order mark) is written back as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

class IniText {
public:
    // bytes: the file's UTF-8 content (a leading byte-order mark is kept aside). Lines added later
    // end like the first line of the file, or with newLineEnd when the file has no line end.
    explicit IniText(std::string_view bytes, std::string_view newLineEnd = "\n");

    // The value of the first `key` in the first section named `section` (both compared without
    // regard to ASCII case), blanks around it removed and one pair of matching quotes ('...' or
    // "...") stripped; nullopt when there is no such key.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    // Whether a section of that name (compared without regard to ASCII case) is there.
    bool hasSection(std::string_view section) const { return findSection(section).has_value(); }

    // Sets the key in place, or appends it at the end of the section (appending the section to
    // the file when it is missing). The value is quoted where reading it back would otherwise
    // change it; line breaks in it become blanks.
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    // The whole file as bytes.
    std::string bytes() const;

private:
    struct Line {
        std::string text;
        std::string end; // "\r\n", "\n", or empty for a last line without a line end
    };
    struct SectionLines {
        std::size_t header; // index of the header line
        std::size_t end;    // one past its last line
    };

    std::optional<SectionLines> findSection(std::string_view section) const;
    std::optional<std::size_t> findKey(const SectionLines& section, std::string_view key) const;
    // Inserts a line before index `at`, giving the line before it a line end if it had none.
    void insertLine(std::size_t at, std::string text);

    bool byteOrderMark_ = false;
    std::string lineEnd_;
    std::vector<Line> lines_;
};

} // namespace torvane
