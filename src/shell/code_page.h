// Conversion between UTF-8 and the code pages of CSV files and old drawings.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace torvane {

class CodePage {
public:
    // name: an encoding as iconv (or Windows) knows it: "UTF-8", "CP932", "SHIFT_JIS", "CP1252", ...
    // Throws Error when the system does not know the encoding.
    explicit CodePage(std::string_view name);
    ~CodePage();
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;
    CodePage(CodePage&&) noexcept;
    CodePage& operator=(CodePage&&) noexcept;

    const std::string& name() const noexcept;
    bool isUtf8() const noexcept;

    // Bytes in this code page to UTF-8; undecodable bytes become U+FFFD.
    std::string toUtf8(std::string_view bytes) const;
    // UTF-8 to this code page; characters it cannot hold become '?'.
    std::string fromUtf8(std::string_view text) const;
    // True when every character of the text can be written in this code page.
    bool canEncode(std::string_view text) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The code page for a DXF $DWGCODEPAGE value ("ANSI_932" -> "CP932", "ANSI_1252" -> "CP1252"),
// or an empty text when it names none we know.
std::string codePageForDwgCodePage(std::string_view dwgCodePage);

}  // namespace torvane
