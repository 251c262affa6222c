// Texts of a drawing between the file's bytes and UTF-8.
//
// AC1021 (R2007) and later files hold UTF-8. Older ones hold their $DWGCODEPAGE code page, with
// characters outside it written as "\U+XXXX" (UTF-16 units in hex, surrogate pairs as two
// escapes) or, in old Far-East drawings, "\M+nXXXX" (a double-byte character of code page n:
// 1 = 932, 2 = 950, 3 = 949, 4 = 1361, 5 = 936). Decoding resolves both; encoding writes what the
// code page lacks as "\U+XXXX".
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace torvane {
class CodePage;
}

namespace torvane::dxf::detail {

class TextCodec {
public:
    // unicode: the file holds UTF-8. Otherwise encoding is the iconv name of its code page; when
    // the system lacks it, CP1252 stands in, and without that the bytes are taken as UTF-8.
    TextCodec(bool unicode, const std::string& encoding);
    ~TextCodec();
    TextCodec(const TextCodec&) = delete;
    TextCodec& operator=(const TextCodec&) = delete;

    // The encoding texts are decoded with ("UTF-8", "CP932", ...).
    const std::string& encoding() const noexcept { return encoding_; }

    std::string decode(std::string_view raw) const;
    std::string encode(std::string_view utf8) const;

private:
    std::string toUtf8(std::string_view raw) const;
    void resolveEscapes(std::string& text) const;

    bool unicode_;
    std::string encoding_;
    std::unique_ptr<CodePage> page_;
};

// TEXT and ATTRIB control codes resolved for display: %%d degree, %%p plus-minus, %%c diameter,
// %%% percent, %%nnn the character nnn; %%o, %%u, %%k (over-, underline, strike) dropped.
std::string displayText(std::string_view text);

// MTEXT contents as displayed: formatting codes dropped, paragraphs ("\P") and line breaks
// separated by '\n', stacked fractions shown with a slash.
std::string mtextPlain(std::string_view text);

} // namespace torvane::dxf::detail
