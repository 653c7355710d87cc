#pragma once
// The size of a drawing file in whole millimetres, measured by the rules the
// clients' paper size readers follow, so that a size the server reports for a
// document-server drawing is the size a client would have measured itself:
//   TIFF  the first image directory: width and length in pixels over the X and Y
//         resolution (400 when missing), in inches unless the unit is centimetres;
//   PDF   the first page box ("/MediaBox" with four numbers) of the file's bytes,
//         turned by "/Rotate " and scaled by "/UserUnit " found before the page
//         object's "endobj"; encrypted files and PDF packages are refused.
// Millimetres are truncate(value + 0.5). Nothing here throws for a bad file: the
// result says what was wrong.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwickd::drawing {

enum class DrawingKind { Tiff, Pdf, Other };

struct Millimetres {
    int width = 0;
    int height = 0;
    bool operator==(const Millimetres&) const = default;
};

struct Measurement {
    std::optional<Millimetres> size;  // set on success
    std::string problem;              // why not, for people (English, for the operator's log)
};

// By extension, as the clients decide: .tif/.tiff, .pdf (any case).
DrawingKind kindOfFile(const std::filesystem::path& path);
// The kind's name as the document server reports it ("tiff", "pdf"); empty for Other.
std::string portraitTypeOf(DrawingKind kind);

Measurement measureTiff(const std::filesystem::path& path);
Measurement measurePdf(const std::filesystem::path& path);
// By kind; a file of another kind has no size ("not a TIFF or PDF drawing").
Measurement measureDrawing(const std::filesystem::path& path);

// The standard paper size of a size with no margin, as the clients classify with
// free sizes off: a near match ("A4" .. "A0"), else the smallest size that holds
// it, else "不定形". Direction 1 portrait (width not above height), 2 landscape.
struct PaperSizeName {
    std::string name;
    int direction = 1;
};
PaperSizeName classifyPaperSize(Millimetres size);
// A standard paper size by name ("A4" .. "A0"), upright (short side as width).
std::optional<Millimetres> standardPaperSize(std::string_view name);

}  // namespace tarnwickd::drawing
