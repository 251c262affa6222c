// A TextEncoder for the schematic generator that writes texts in a DXF code page through iconv
// (POSIX). Used by torvane-gen and the generator's tests; the generator itself stays free of it.
#pragma once

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/schematic_generator.h"

namespace torvane::bench {

// The iconv name of a $DWGCODEPAGE value: "ANSI_932" -> "CP932"; other names pass unchanged.
inline std::string iconvNameForCodePage(std::string_view codePage)
{
    constexpr std::string_view prefix = "ANSI_";
    if (codePage.substr(0, prefix.size()) == prefix) {
        return "CP" + std::string(codePage.substr(prefix.size()));
    }
    return std::string(codePage);
}

// Converts UTF-8 into `charset`; a character the charset lacks becomes '?'. Throws
// std::runtime_error when iconv does not know the charset.
inline TextEncoder makeIconvEncoder(const std::string& charset)
{
    static const auto failed = reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));
    struct Converter {
        iconv_t cd = failed;
        ~Converter()
        {
            if (cd != failed) {
                iconv_close(cd);
            }
        }
    };
    auto converter = std::make_shared<Converter>();
    converter->cd = iconv_open(charset.c_str(), "UTF-8");
    if (converter->cd == failed) {
        throw std::runtime_error("iconv does not know the code page " + charset);
    }
    return [converter](std::string_view utf8) {
        std::string out(utf8.size() * 2 + 8, '\0');
        char* in = const_cast<char*>(utf8.data()); // iconv's signature; the input is not written
        std::size_t inLeft = utf8.size();
        char* next = out.data();
        std::size_t outLeft = out.size();
        iconv(converter->cd, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            if (iconv(converter->cd, &in, &inLeft, &next, &outLeft) != static_cast<std::size_t>(-1)) {
                break;
            }
            if (errno != EILSEQ && errno != EINVAL) {
                throw std::runtime_error("text conversion failed");
            }
            // Skip the character the code page lacks (its lead byte and continuation bytes).
            *next++ = '?';
            --outLeft;
            do {
                ++in;
                --inLeft;
            } while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
        }
        out.resize(static_cast<std::size_t>(next - out.data()));
        return out;
    };
}

} // namespace torvane::bench
