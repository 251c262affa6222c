// torvane-gen: writes synthetic schematic drawings to files, for benchmarks, experiments and
// trying the tools on a drawing of a chosen size.
#include <charconv>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "shell/atomic_file.h"
#include "tools/project_source.h"
#include "tools/schematic_generator.h"

#if __has_include(<iconv.h>)
#include "tools/iconv_encoder.h"
// Defined only when the iconv header is present; encoderFor checks it to choose between converting
// texts into the code page and rejecting a non-default code page for drawings before R2007.
#define TORVANE_GEN_HAVE_ICONV 1
#endif

namespace {

using namespace torvane::bench;

// Printed by main when --help or -h appears anywhere in the arguments, before anything else is
// parsed.
constexpr std::string_view kUsage = R"(Usage: torvane-gen [options]
       torvane-gen --project-file FILE [--out DIR]

Writes synthetic control-panel schematics (wiring lines, junction marks, wire-number blocks,
terminals, relay coils and contacts, title blocks) as ASCII DXF; or, with --project-file, the
drawings of a project described in a source file (one drawing per sheet, named by the file; the
language is described in tools/project_source.h and at the top of samples/project.txt).

Options:
  --size 2k|20k|200k   about 2,000 / 20,000 / 200,000 entities (1 / 10 / 100 sheets); default 2k
  --sheets N           number of sheets (overrides the size)
  --lines N            wiring lines per sheet (overrides the size; 1500 makes about 2,800 entities)
  --version V          R12, R2000, R2004, R2007, R2010 (default), R2013 or R2018
  --codepage NAME      $DWGCODEPAGE, default ANSI_1252; before R2007 the texts are written in it
                       (ANSI_932: Shift_JIS), else as \U+XXXX escapes
  --project            one drawing per sheet (sheet-001.dxf, ...) instead of sheets side by side
  --seed N             random seed (default 1); the same options give the same bytes
  --crlf               CR LF line ends
  --out DIR|FILE       output folder (created when missing), or a .dxf file for one drawing;
                       default: the current folder
  --project-file FILE  draw the project described in FILE into the --out folder (its version
                       and code page come from the file; no other option goes with it)
  --help               this text

Exit codes: 0 written, 1 error, 2 usage.
)";

// Thrown for bad command lines; main catches it apart from other exceptions, so it exits with code
// 2 rather than 1.
struct UsageError {
    std::string message;
};

// Accepts only a decimal number that fills the whole text and is at least minimum. For example,
// "12x" stops at 'x', so end falls short of the text's end and it throws; "0" with a minimum of 1
// throws as well.
template <typename Int> Int parseNumber(std::string_view option, std::string_view text, Int minimum)
{
    Int value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < minimum) {
        throw UsageError{std::string(option) + " needs a whole number of at least " + std::to_string(minimum) +
                         ", not \"" + std::string(text) + "\""};
    }
    return value;
}

// The defaults match --size 2k. The label goes into the file name of a single drawing.
struct Request {
    SchematicOptions options = presetOptions(SizePreset::Small);
    std::string label = "2k";
    bool project = false;
    std::filesystem::path out = ".";
    std::filesystem::path projectFile; // --project-file
};

// Texts of drawings before R2007 in the code page, when it is not the generator's default.
TextEncoder encoderFor(DxfVersion version, const std::string& codePage)
{
    // An empty encoder is returned for R2007 and later, and for the default code page, so the
    // generator's own text writing applies.
    if (version >= DxfVersion::R2007 || codePage == "ANSI_1252") {
        return {};
    }
#ifdef TORVANE_GEN_HAVE_ICONV
    // The $DWGCODEPAGE name is mapped to an iconv name, for example ANSI_932 to CP932. An unknown
    // charset throws std::runtime_error, which main reports with exit code 1.
    return makeIconvEncoder(iconvNameForCodePage(codePage));
#else
    throw UsageError{"this build writes texts of drawings before R2007 only as \\U+XXXX escapes"};
#endif
}

Request parseArguments(const std::vector<std::string_view>& args)
{
    Request r;
    bool sheetsGiven = false;
    bool linesGiven = false;
    // Checked only after the loop, because --project-file may come before or after the options it
    // cannot take.
    bool generatorOption = false; // an option that --project-file does not take
    // Held apart and applied after the loop, because the encoder depends on both this and
    // --version, which may come in either order.
    std::string codePage = r.options.codePage;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view option = args[i];
        if (option == "--project") {
            r.project = true;
            generatorOption = true;
            continue;
        }
        if (option == "--crlf") {
            r.options.crlf = true;
            generatorOption = true;
            continue;
        }
        // Every option except the two flags takes a value. A last argument with no value is
        // reported as needing one if it starts with "--", and otherwise as an unknown argument.
        if (i + 1 >= args.size()) {
            throw UsageError{option.substr(0, 2) == "--" ? std::string(option) + " needs a value"
                                                         : "unknown argument \"" + std::string(option) + "\""};
        }
        // Consumes the value here, so the loop's own increment moves past both the option and its
        // value.
        const std::string_view value = args[++i];
        generatorOption = generatorOption || (option != "--out" && option != "--project-file");
        if (option == "--project-file") {
            r.projectFile = std::filesystem::path(std::string(value));
        } else if (option == "--size") {
            const auto preset = parseSizePreset(value);
            if (!preset) {
                throw UsageError{"--size takes 2k, 20k or 200k, not \"" + std::string(value) + "\""};
            }
            // Only the sheet and line counts are taken from the preset, so a --version or --seed
            // parsed earlier is kept.
            const SchematicOptions sized = presetOptions(*preset);
            r.options.sheets = sized.sheets;
            r.options.linesPerSheet = sized.linesPerSheet;
            r.label = std::string(value);
        } else if (option == "--sheets") {
            r.options.sheets = parseNumber<int>(option, value, 1);
            sheetsGiven = true;
        } else if (option == "--lines") {
            r.options.linesPerSheet = parseNumber<int>(option, value, 1);
            linesGiven = true;
        } else if (option == "--version") {
            const auto version = parseDxfVersion(value);
            if (!version) {
                throw UsageError{"unknown DXF version \"" + std::string(value) + "\""};
            }
            r.options.version = *version;
        } else if (option == "--codepage") {
            codePage = std::string(value);
        } else if (option == "--seed") {
            // A minimum of 0 means any unsigned 64-bit seed is accepted, including zero.
            r.options.seed = parseNumber<std::uint64_t>(option, value, 0);
        } else if (option == "--out") {
            r.out = std::filesystem::path(std::string(value));
        } else {
            throw UsageError{"unknown option \"" + std::string(option) + "\""};
        }
    }
    // Options may come in any order: the size sets the defaults that --sheets and --lines override.
    if (sheetsGiven || linesGiven) {
        // Once --sheets or --lines is given, the label is the sheet count. For example, --sheets 3
        // gives schematic-3sheets-<version>.dxf.
        r.label = std::to_string(r.options.sheets) + "sheets";
    }
    if (!r.projectFile.empty() && generatorOption) {
        throw UsageError{
            "--project-file takes its sheets, version and code page from the file: only --out goes with it"};
    }
    r.options.codePage = codePage;
    // Built last, once the version and code page are settled. It can throw UsageError when iconv
    // is not available.
    r.options.encoder = encoderFor(r.options.version, codePage);
    return r;
}

void write(const std::filesystem::path& path, const GeneratedDrawing& drawing)
{
    // The file is written first, and only then is its summary line printed to standard output.
    torvane::writeFileAtomically(path, drawing.dxf);
    const SchematicInfo& info = drawing.info;
    std::cout << torvane::pathToUtf8(path) << ": " << drawing.dxf.size() << " bytes, " << info.entities << " entities, "
              << info.lines << " wiring lines, ";
    if (info.nets.empty()) { // a drawn project: what it holds, not its nets
        std::cout << info.junctionMarks << " junction marks, " << info.wireNumbers << " wire numbers, "
                  << info.terminals << " terminals, " << info.coils << " coils, " << info.aContacts << " A and "
                  << info.bContacts << " B contacts\n";
    } else {
        std::cout << info.nets.size() << " nets\n";
    }
}

int runProjectFile(const Request& r)
{
    const std::string name = torvane::pathToUtf8(r.projectFile);
    const ProjectSource source = ProjectSource::parse(torvane::readWholeFile(r.projectFile), name);
    // The encoder comes from the file's own version and code page, since --project-file accepts no
    // --version or --codepage.
    const auto drawings = source.draw(encoderFor(source.version(), source.codePage()));
    // --out defaults to "."; create_directories leaves an existing folder as it is.
    if (!r.out.empty()) {
        std::filesystem::create_directories(r.out);
    }
    for (const ProjectDrawing& d : drawings) {
        write(r.out / d.file, d.drawing);
    }
    return 0;
}

int run(const Request& r)
{
    if (!r.projectFile.empty()) {
        return runProjectFile(r);
    }
    // A single file is written only without --project, when the path ends in .dxf and is not an
    // existing directory. For example, --out run/a.dxf writes run/a.dxf after creating run, while
    // an existing folder named x.dxf is used as a folder.
    const bool toFile = !r.project && r.out.extension() == ".dxf" && !std::filesystem::is_directory(r.out);
    const std::filesystem::path folder = toFile ? r.out.parent_path() : r.out;
    // A bare file name such as a.dxf has an empty parent, so no folder is created for it.
    if (!folder.empty()) {
        std::filesystem::create_directories(folder);
    }
    if (r.project) {
        const auto drawings = generateProject(r.options);
        for (std::size_t k = 0; k < drawings.size(); ++k) {
            // Adding 1000 and dropping the first digit pads the number to three digits. For
            // example, firstSheetNumber 1 with k 4 gives 1005, then "005", so sheet-005.dxf.
            std::string name = std::to_string(1000 + r.options.firstSheetNumber + static_cast<int>(k));
            write(folder / ("sheet-" + name.substr(1) + ".dxf"), drawings[k]);
        }
        return 0;
    }
    const auto drawing = generateSchematic(r.options);
    write(toFile ? r.out
                 : folder / ("schematic-" + r.label + "-" + std::string(dxfVersionName(r.options.version)) + ".dxf"),
          drawing);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Skips argv[0]; the views point into argv, which lives for the whole program.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    for (const auto arg : args) {
        // Checked before parsing, so help wins even over bad arguments. This includes "-h" or
        // "--help" given as the value of another option.
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
    }
    // Both parsing and running throw into these handlers, so every error ends with a message on
    // standard error.
    try {
        return run(parseArguments(args));
    } catch (const UsageError& e) {
        std::cerr << "torvane-gen: " << e.message << "\n(see torvane-gen --help)\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "torvane-gen: " << e.what() << "\n";
        return 1;
    }
}
