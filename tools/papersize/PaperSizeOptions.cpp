/*
 * Turns the tarnwick-papersize arguments into PaperSizeOptions or an error text, and holds the
 * usage text. Options and files may be mixed until "--", after which everything is a file. The
 * only option with a value is --margin, checked as two whole millimetres.
 */
#include "PaperSizeOptions.h"

#include <charconv>
#include <string_view>

#include "twplatform/CommandLine.h"

const char* const kPaperSizeUsage =
    "Usage: tarnwick-papersize [--margin CX,CY] FILE...\n"
    "\n"
    "Measures each drawing and prints one tab-separated line per file:\n"
    "  path, size name, direction (1 portrait, 2 landscape), width and height\n"
    "  in millimetres, result code, and the code's text when it is not 0.\n"
    "\n"
    "Files ending in .tif or .tiff are read as TIFF, .pdf as PDF; any other\n"
    "file is tried as TIFF, then as PDF.\n"
    "\n"
    "A PDF is first scanned byte by byte for the first page box (/MediaBox, with\n"
    "/Rotate and /UserUnit); this reads PDFs written without object streams\n"
    "(PDF 1.4 and older, and many plotter and scanner drivers). Where the scan\n"
    "finds no page box, most often because the pages are kept in compressed\n"
    "object streams (PDF 1.5 and later, as most current writers save), the first\n"
    "page is read with the qpdf library instead. Code -7 means that neither found\n"
    "a page. Encrypted PDFs (-5) and PDFs with embedded files (-6) are refused on\n"
    "either path.\n"
    "\n"
    "Options:\n"
    "  --margin CX,CY  tolerance in millimetres when matching a standard size\n"
    "                  (default 0,0, as when drawings are registered)\n"
    "  --help          show this text\n"
    "  --              end of options\n"
    "\n"
    "Exit status: 0 when every file was measured, 1 when any was not,\n"
    "2 for a wrong command line.\n";

namespace {

std::optional<int> ParseMillimetres(std::string_view text) {
    int value = 0;
    // The whole text must be digits: "12mm" stops before 'm' and is refused, an empty text or a
    // leading '+' gives an error, a value too large for int gives result_out_of_range, and "-3"
    // parses but fails the value < 0 test.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<tmSIZE> ParseMargin(std::string_view text) {
    // Split at the first comma, so "5,3,1" leaves "3,1" for CY and fails, as does "5," with its
    // empty CY.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<int> cx = ParseMillimetres(text.substr(0, comma));
    const std::optional<int> cy = ParseMillimetres(text.substr(comma + 1));
    if (!cx || !cy) {
        return std::nullopt;
    }
    return tmSIZE{*cx, *cy};
}

PaperSizeOptionsResult Failure(std::string error) {
    return PaperSizeOptionsResult{std::nullopt, std::move(error)};
}

}  // namespace

PaperSizeOptionsResult ParsePaperSizeOptions(const std::vector<std::string>& arguments) {
    PaperSizeOptions options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || !twplatform::isOptionArgument(argument, {"help", "h", "margin"})) {
            options.files.push_back(argument);
            continue;
        }
        // After "--", later arguments such as "-x" are kept as file names.
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        auto [word, value] = twplatform::optionParts(argument);
        if (word == "help" || word == "h") {
            options.help = true;
        } else if (word == "margin") {
            // The value may follow as the next argument ("--margin 5,3"); if --margin comes last,
            // value stays empty and the margin is refused.
            if (!value && i + 1 < arguments.size()) {
                value = arguments[++i];
            }
            const std::optional<tmSIZE> margin = value ? ParseMargin(*value) : std::nullopt;
            if (!margin) {
                return Failure("--margin needs two whole millimetres not below 0, as CX,CY");
            }
            // A repeated --margin overwrites the earlier one, so the last one given wins.
            options.margin = *margin;
        } else {
            // Any other option word is refused, quoting the argument as it was given.
            return Failure("unknown option " + argument);
        }
    }
    // --help alone is enough; without it at least one FILE is required.
    if (!options.help && options.files.empty()) {
        return Failure("no FILE given");
    }
    return PaperSizeOptionsResult{options, ""};
}
