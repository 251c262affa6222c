/*
 * Converts text between UTF-8 and a named legacy code page, and maps a drawing's DWG code page
 * name to such a name. A name meaning UTF-8 needs no converter: its text is only repaired to valid
 * UTF-8. On Windows, Impl resolves the name to a code page number and converts through UTF-16 with
 * the system calls. Elsewhere, Impl opens one iconv converter for each direction and feeds it in
 * buffer-sized steps, writing U+FFFD or '?' where characters fail. encode needs well-formed UTF-8,
 * so fromUtf8 repairs its input first, and canEncode rejects malformed input outright.
 */
#include "shell/code_page.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <initializer_list>

#include "shell/error.h"
#include "shell/text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>

#include <cerrno>
#endif

namespace torvane {

namespace {

// Only ASCII letters change, so the bytes of multi-byte characters pass through untouched.
std::string upperAscii(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

std::string_view trimBlanks(std::string_view text)
{
    // Every byte up to and including the space, control characters among them, counts as a blank.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') {
        text.remove_suffix(1);
    }
    return text;
}

bool namesUtf8(std::string_view name)
{
    const std::string upper = upperAscii(name);
    // Compared case-insensitively: "utf-8", "Utf8" and "cp65001" all select the UTF-8 path.
    return upper == "UTF-8" || upper == "UTF8" || upper == "CP65001";
}

// The text itself when it is well-formed UTF-8, else a repaired copy kept in `storage`.
std::string_view wellFormed(std::string_view text, std::string& storage)
{
    // The repaired copy must live in the caller's storage, because the returned view points into
    // it.
    if (isValidUtf8(text)) {
        return text;
    }
    storage = toValidUtf8(text);
    return storage;
}

} // namespace

#ifdef _WIN32

namespace {

bool isDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The Windows code page number for the names CodePage accepts; 0 when there is none.
unsigned windowsCodePageNumber(std::string_view name)
{
    // Names from the table come first. Then a prefix followed by at most five digits: "CP1252"
    // gives 1252, "IBM437" gives 437, and "ISO-8859-5" gives 28590 + 5 = 28595.
    const std::string upper = upperAscii(name);
    static constexpr std::pair<std::string_view, unsigned> named[] = {
        {"SHIFT_JIS", 932}, {"SHIFT-JIS", 932}, {"SJIS", 932},   {"MS932", 932},   {"WINDOWS-31J", 932}, {"GBK", 936},
        {"UHC", 949},       {"BIG5", 950},      {"JOHAB", 1361}, {"TIS-620", 874}, {"MACINTOSH", 10000}};
    for (const auto& [known, number] : named) {
        if (upper == known) {
            return number;
        }
    }
    for (const std::string_view prefix : {"CP", "WINDOWS-", "IBM", "ISO-8859-"}) {
        if (!upper.starts_with(prefix)) {
            continue;
        }
        const std::string_view rest = std::string_view(upper).substr(prefix.size());
        // The five-digit limit keeps stoul well inside unsigned. A rest that fails the check moves
        // on to the next prefix.
        if (!isDigits(rest) || rest.size() > 5) {
            continue;
        }
        const auto number = static_cast<unsigned>(std::stoul(std::string(rest)));
        return prefix == "ISO-8859-" ? 28590 + number : number;
    }
    return 0;
}

int checkedLength(std::size_t size)
{
    // The Windows conversion calls take int lengths, so larger texts are refused instead of being
    // truncated.
    if (size > static_cast<std::size_t>(INT_MAX)) {
        throw Error(UserText(USER_TEXT("torvane", "Text too long for code page conversion")));
    }
    return static_cast<int>(size);
}

} // namespace

struct CodePage::Impl {
    std::string name;
    bool utf8 = false;
    unsigned number = 0;

    explicit Impl(std::string_view encoding) : name(encoding), utf8(namesUtf8(encoding))
    {
        if (!utf8) {
            number = windowsCodePageNumber(encoding);
            // A number can be well-formed yet not installed on this system; IsValidCodePage turns
            // both cases into the same error.
            if (number == 0 || !IsValidCodePage(number)) {
                throw Error(UserText(USER_TEXT("torvane", "Unknown code page \"%1\""), name));
            }
        }
    }

    std::string decode(std::string_view bytes) const
    {
        if (bytes.empty()) {
            return {};
        }
        const int length = checkedLength(bytes.size());
        // The first call, with no output buffer, only measures the UTF-16 units needed; the second
        // call fills them.
        const int units = MultiByteToWideChar(number, 0, bytes.data(), length, nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(units), L'\0');
        MultiByteToWideChar(number, 0, bytes.data(), length, wide.data(), units);
        // wchar_t is UTF-16 on Windows, so the units are copied as they are.
        return fromUtf16(std::u16string(wide.begin(), wide.end()));
    }

    // With stopAtLoss, best-fit look-alikes count as characters the code page cannot hold.
    std::string encode(std::string_view text, bool stopAtLoss, bool& lossless) const
    {
        lossless = true;
        if (text.empty()) {
            return {};
        }
        const std::u16string units = toUtf16(text);
        const std::wstring wide(units.begin(), units.end());
        const int length = checkedLength(wide.size());
        const DWORD flags = stopAtLoss ? WC_NO_BEST_FIT_CHARS : 0;
        BOOL usedDefault = FALSE;
        // Measures the output first. The empty text has already returned, so a size of 0 or less
        // can only mean a failure.
        const int size = WideCharToMultiByte(number, flags, wide.data(), length, nullptr, 0, "?", &usedDefault);
        if (size <= 0) {
            throw Error(UserText(USER_TEXT("torvane", "Cannot convert text to code page \"%1\""), name));
        }
        std::string out(static_cast<std::size_t>(size), '\0');
        WideCharToMultiByte(number, flags, wide.data(), length, out.data(), size, "?", &usedDefault);
        // usedDefault reports that some character became the default "?", which is what makes the
        // result lossy.
        lossless = usedDefault == FALSE;
        return out;
    }
};

#else

namespace {

// The value iconv_open returns on failure; it also marks a converter not yet opened.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));
// iconv's failure return; errno then tells why.
constexpr std::size_t kIconvFailed = static_cast<std::size_t>(-1);

// One step of iconv into a fixed buffer, appended to `out`.
struct IconvStep {
    int error = 0;          // errno of a failed step, 0 when the step succeeded
    bool progressed = true; // input consumed or output written
    bool irreversible = false;
};

IconvStep iconvStep(iconv_t converter, char** in, std::size_t* inLeft, std::string& out)
{
    std::array<char, 4096> buffer{};
    char* next = buffer.data();
    std::size_t outLeft = buffer.size();
    // Kept so that progress can be detected even when no output was written.
    const char* before = in != nullptr ? *in : nullptr;
    const std::size_t result = iconv(converter, in, inLeft, &next, &outLeft);
    IconvStep step;
    step.error = result == kIconvFailed ? errno : 0;
    // On success, iconv's result counts the characters converted in a non-reversible way.
    step.irreversible = result != kIconvFailed && result > 0;
    // Progress means input was consumed or output was produced; a step with neither cannot be
    // retried as it stands.
    step.progressed = next != buffer.data() || (in != nullptr && *in != before);
    out.append(buffer.data(), next);
    return step;
}

} // namespace

struct CodePage::Impl {
    std::string name;
    bool utf8 = false;
    iconv_t decoder = kNoConverter; // this code page -> UTF-8
    iconv_t encoder = kNoConverter; // UTF-8 -> this code page

    // Names meaning UTF-8 open no converters at all, so decode and encode are never reached for
    // them.
    explicit Impl(std::string_view encoding) : name(encoding), utf8(namesUtf8(encoding))
    {
        if (utf8) {
            return;
        }
        // A "//" suffix would switch iconv to transliterating or dropping characters.
        if (name.empty() || name.find('/') != std::string::npos ||
            (decoder = iconv_open("UTF-8", name.c_str())) == kNoConverter ||
            (encoder = iconv_open(name.c_str(), "UTF-8")) == kNoConverter) {
            // Closes whichever converter was already opened before the failure, so nothing leaks
            // when the constructor throws.
            close();
            throw Error(UserText(USER_TEXT("torvane", "Unknown code page \"%1\""), name));
        }
    }

    ~Impl() { close(); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void close() noexcept
    {
        if (decoder != kNoConverter) {
            iconv_close(decoder);
            decoder = kNoConverter;
        }
        if (encoder != kNoConverter) {
            iconv_close(encoder);
            encoder = kNoConverter;
        }
    }

    // decode is const but still advances the shared iconv state, so one Impl must not decode from
    // two threads at once.
    std::string decode(std::string_view bytes) const
    {
        std::string out;
        // Reserves half again the input size, because a multi-byte code page can expand when
        // written as UTF-8.
        out.reserve(bytes.size() + bytes.size() / 2);
        // Resets the shift state left by an earlier call, since the converter is reused across
        // calls.
        iconv(decoder, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(bytes.data());
        std::size_t inLeft = bytes.size();
        while (inLeft > 0) {
            const IconvStep step = iconvStep(decoder, &in, &inLeft, out);
            // E2BIG with progress only means the 4096-byte buffer filled, so the loop continues.
            // Any other failure, EILSEQ among them, writes U+FFFD.
            if (step.error == 0 || (step.error == E2BIG && step.progressed)) {
                continue;
            }
            appendUtf8(out, 0xFFFD);
            if (step.error == EINVAL) {
                break; // a multi-byte character cut off at the end
            }
            // Skips exactly one byte and resumes, so a run of three bad bytes yields three U+FFFD.
            ++in; // an invalid byte
            --inLeft;
        }
        // A call with no input flushes what the converter still holds, such as a return to the
        // initial shift state.
        iconvStep(decoder, nullptr, nullptr, out);
        return out;
    }

    // `text` must be well-formed UTF-8.
    std::string encode(std::string_view text, bool stopAtLoss, bool& lossless) const
    {
        lossless = true;
        std::string out;
        out.reserve(text.size());
        iconv(encoder, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        while (inLeft > 0) {
            const IconvStep step = iconvStep(encoder, &in, &inLeft, out);
            // A successful step can still report irreversible conversions, which makes the whole
            // result lossy.
            lossless = lossless && !step.irreversible;
            if (step.error == 0 || (step.error == E2BIG && step.progressed)) {
                continue;
            }
            lossless = false;
            // canEncode only needs to know that some loss occurred, so it stops at the first one.
            if (stopAtLoss) {
                return out;
            }
            // The character at `in` has no place in this code page: skip it, write '?' from the
            // initial shift state.
            auto pos = static_cast<std::size_t>(in - text.data());
            // Moves pos past the one character that failed, however many bytes it spans.
            decodeUtf8(text, pos);
            iconvStep(encoder, nullptr, nullptr, out);
            out += '?';
            in = const_cast<char*>(text.data()) + pos;
            inLeft = text.size() - pos;
        }
        // Ends the output in the initial shift state, as stateful encodings need.
        iconvStep(encoder, nullptr, nullptr, out);
        return out;
    }
};

#endif

// Throws from the Impl constructor for an unknown name, so every CodePage that is constructed
// holds a working converter.
CodePage::CodePage(std::string_view name) : impl_(std::make_unique<Impl>(name)) {}

CodePage::~CodePage() = default;
CodePage::CodePage(CodePage&&) noexcept = default;
CodePage& CodePage::operator=(CodePage&&) noexcept = default;

const std::string& CodePage::name() const noexcept
{
    static const std::string none;
    // A moved-from CodePage has no Impl, so it reports an empty name and isUtf8 false.
    return impl_ ? impl_->name : none;
}

bool CodePage::isUtf8() const noexcept
{
    return impl_ && impl_->utf8;
}

std::string CodePage::toUtf8(std::string_view bytes) const
{
    return impl_->utf8 ? toValidUtf8(bytes) : impl_->decode(bytes);
}

std::string CodePage::fromUtf8(std::string_view text) const
{
    if (impl_->utf8) {
        return toValidUtf8(text);
    }
    std::string storage;
    bool lossless = true;
    // Lost characters become '?' (or the Windows default character); the lossless flag is ignored
    // here.
    return impl_->encode(wellFormed(text, storage), false, lossless);
}

bool CodePage::canEncode(std::string_view text) const
{
    if (!isValidUtf8(text)) {
        return false;
    }
    if (impl_->utf8) {
        return true;
    }
    bool lossless = true;
    // The encoded bytes are discarded; only the lossless flag is kept.
    impl_->encode(text, true, lossless);
    return lossless;
}

std::string codePageForDwgCodePage(std::string_view dwgCodePage)
{
    // Blanks are trimmed and letters upper-cased, so " ansi_1252 " becomes "CP1252".
    const std::string key = upperAscii(trimBlanks(dwgCodePage));
    const std::string_view view(key);
    const auto numberAfter = [&](std::string_view prefix, std::initializer_list<std::string_view> known) {
        if (!view.starts_with(prefix)) {
            return std::string_view();
        }
        const std::string_view rest = view.substr(prefix.size());
        // Only the listed numbers are accepted: "ANSI_1200" yields nothing here and goes on to the
        // other rules.
        return std::find(known.begin(), known.end(), rest) != known.end() ? rest : std::string_view();
    };

    if (const auto n = numberAfter("ANSI_", {"874", "932", "936", "949", "950", "1250", "1251", "1252", "1253", "1254",
                                             "1255", "1256", "1257", "1258", "1361"});
        !n.empty()) {
        return "CP" + std::string(n);
    }
    if (const auto n = numberAfter(
            "DOS", {"437", "850", "852", "855", "857", "860", "861", "863", "864", "865", "866", "869", "932"});
        !n.empty()) {
        return "CP" + std::string(n);
    }
    // "ISO8859-1" becomes "ISO-8859-1", which windowsCodePageNumber turns into 28591 on Windows.
    if (const auto n = numberAfter("ISO8859-", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}); !n.empty()) {
        return "ISO-8859-" + std::string(n);
    }
    static constexpr std::pair<std::string_view, std::string_view> named[] = {
        {"ASCII", "CP1252"}, {"UTF8", "UTF-8"},   {"UTF-8", "UTF-8"},   {"MAC-ROMAN", "MACINTOSH"},
        {"BIG5", "CP950"},   {"GB2312", "CP936"}, {"KSC5601", "CP949"}, {"JOHAB", "CP1361"}};
    for (const auto& [dwg, codePage] : named) {
        if (view == dwg) {
            return std::string(codePage);
        }
    }
    // An empty result means no known mapping, and it is the caller's to handle.
    return {};
}

} // namespace torvane
