// Classes of characters that names and texts in drawings are made of: the digits and letters
// the CAD's wildcard patterns know ("#" and "@"), and how wide a character is drawn. Characters
// are code points as decodeUtf8 (shell/text.h) reads them.
#pragma once

namespace torvane {

// The blanks around values in settings and number texts: space and tab.
constexpr bool isSpaceOrTab(char c) noexcept
{
    return c == ' ' || c == '\t';
}

// The digits 0 to 9 and their full-width forms.
constexpr bool isDigitCharacter(char32_t c) noexcept
{
    return (c >= U'0' && c <= U'9') || (c >= 0xFF10 && c <= 0xFF19);
}

// Letters of the alphabets and scripts that drawings use: Latin (with Latin-1 and Extended-A/B),
// Greek, Cyrillic, Hangul, kana (with the prolonged sound mark), CJK ideographs and the
// full-width and half-width forms of these.
constexpr bool isLetterCharacter(char32_t c) noexcept
{
    if (c < 0x80) {
        return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
    }
    return c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
           (c >= 0x370 && c <= 0x3FF && c != 0x37E && c != 0x387) || (c >= 0x400 && c <= 0x481) ||
           (c >= 0x48A && c <= 0x52F) || (c >= 0x1100 && c <= 0x11FF) || c == 0x3005 || (c >= 0x3041 && c <= 0x3096) ||
           (c >= 0x309D && c <= 0x309F) || (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x30FC && c <= 0x30FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A) ||
           (c >= 0xFF66 && c <= 0xFF9D) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Characters drawn a full em wide (East Asian Wide and Fullwidth).
constexpr bool isFullWidthCharacter(char32_t c) noexcept
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

// Characters drawn over the previous one: combining marks, the combining kana voicing marks,
// variation selectors and zero-width joiners and spaces.
constexpr bool isZeroWidthCharacter(char32_t c) noexcept
{
    return (c >= 0x300 && c <= 0x36F) || (c >= 0x200B && c <= 0x200F) || c == 0x3099 || c == 0x309A ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || (c >= 0xE0100 && c <= 0xE01EF);
}

} // namespace torvane
