// Conversion between UTF-8 and the code pages of CSV files and old drawings.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace torvane {

// One code page with its converters kept open, cheap to use for many texts. The converters
// carry state between the calls' steps, so one CodePage object serves one thread at a time.
//
// On POSIX this is iconv (glibc knows "CP932", "SHIFT_JIS", "CP1252" ... "CP1258", "CP936",
// "CP949", "CP950", "CP874"); on Windows the system's code page conversion, where an
// undecodable byte becomes whatever the system puts for it. The replacement '?' is written as
// the byte 0x3F, so the code pages meant here are those that hold ASCII as it is.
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

    // Bytes in this code page to UTF-8; undecodable bytes become U+FFFD (an invalid byte one
    // replacement each, a multi-byte character cut off at the end one replacement).
    std::string toUtf8(std::string_view bytes) const;
    // UTF-8 to this code page; characters it cannot hold become '?'. Ill-formed UTF-8 counts as
    // U+FFFD, which only UTF-8 can hold.
    std::string fromUtf8(std::string_view text) const;
    // True when every character of the text can be written in this code page (and the text is
    // well-formed UTF-8).
    bool canEncode(std::string_view text) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The code page for a DXF $DWGCODEPAGE value ("ANSI_932" -> "CP932", "ANSI_1252" -> "CP1252"),
// or an empty text when it names none we know. Case and surrounding blanks do not matter.
// "ASCII" gives "CP1252": drawings that claim ASCII hold Windows Latin-1 text in practice.
std::string codePageForDwgCodePage(std::string_view dwgCodePage);

} // namespace torvane
