// The names the text box code reads characters by. The decoder, the case fold and the character
// classes live in the shell (shell/text.h, shell/character_class.h); these are their short names.
#pragma once

#include <cstddef>
#include <string_view>

#include "shell/character_class.h"
#include "shell/text.h"

namespace torvane::geom::utf8 {

inline char32_t next(std::string_view text, std::size_t& pos) noexcept
{
    return decodeUtf8(text, pos);
}

inline bool isZeroWidth(char32_t c) noexcept
{
    return isZeroWidthCharacter(c);
}

inline bool isFullWidth(char32_t c) noexcept
{
    return isFullWidthCharacter(c);
}

} // namespace torvane::geom::utf8
