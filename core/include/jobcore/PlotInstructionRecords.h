#pragma once
// The output settings of one department or one distribution-list cell as plain
// records, and the fixed vocabularies whose positions index them.
//
// The records travel between the XML of a plot command file, the output control
// node, the server's master data and the client's screens. They are plain values:
// every member, arrays and texts included, is copied by the implicit copy
// operations, and compared member by member.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// Basic output settings: copies, margins, offsets, cover sheet and job unit.
struct SYUTUZU_BASIC_INFORMATION {
    int copies = 0;              // Copies (server column CopyNum)
    int leftMargin = 0;          // LeftMargin (WhiteSpaceL)
    int upperMargin = 0;         // UpperMargin (WhiteSpaceR)
    int xOffset = 0;             // XOffset (OffsetX)
    int yOffset = 0;             // YOffset (OffsetY)
    int hasCoverSheet = 0;       // 1 when coverSheetFile is not empty
    std::string coverSheetFile;  // PrintSouhu
    int jobUnit = 0;             // PrintJobUnit: 0 per file, 1 per set

    bool operator==(const SYUTUZU_BASIC_INFORMATION&) const = default;
};

// The stamp images of one paper size.
struct STAMP_ELEMENT {
    std::string portrait;   // Portrait
    std::string landscape;  // Landscape

    bool operator==(const STAMP_ELEMENT&) const = default;
};

// What to do with one input size.
struct PAPER_SIZE_ELEMENT {
    static constexpr int kEqual = 0;    // keep the size
    static constexpr int kFixed = 1;    // print on newSize
    static constexpr int kPercent = 2;  // scale by percent
    // Element names of the kinds, in kind order.
    static constexpr std::array<std::string_view, 3> kKindNames{"Equal", "Fixed", "Percent"};

    int kind = kEqual;
    std::string newSize;  // NewSize, for kFixed
    int percent = 0;      // Value, for kPercent
    int turnLeft = 0;     // 1: rotate left (wins when both flags are set)
    int turnRight = 0;    // 1: rotate right

    bool operator==(const PAPER_SIZE_ELEMENT&) const = default;
};

// Size handling per paper size. The paper size table here also orders stamps and trays.
struct PAPER_SIZE_INFORMATION {
    static constexpr std::size_t kSizeCount = 6;
    static constexpr std::array<std::string_view, kSizeCount> kSizeNames{"A0", "A1", "A2", "A3", "A4", "不定形"};
    static constexpr std::size_t kA4 = 4;

    std::array<PAPER_SIZE_ELEMENT, kSizeCount> sizes{};

    bool operator==(const PAPER_SIZE_INFORMATION&) const = default;
};

// Size handling per free size; only kEqual and kPercent occur.
struct FREESIZE_INFORMATION {
    static constexpr std::size_t kSizeCount = 10;
    // Half-width katakana, the number right after the name.
    static constexpr std::array<std::string_view, kSizeCount> kSizeNames{
        "不定形ｻｲｽﾞ1", "不定形ｻｲｽﾞ2", "不定形ｻｲｽﾞ3", "不定形ｻｲｽﾞ4", "不定形ｻｲｽﾞ5",
        "不定形ｻｲｽﾞ6", "不定形ｻｲｽﾞ7", "不定形ｻｲｽﾞ8", "不定形ｻｲｽﾞ9", "不定形ｻｲｽﾞ10"};

    std::array<PAPER_SIZE_ELEMENT, kSizeCount> sizes{};

    bool operator==(const FREESIZE_INFORMATION&) const = default;
};

struct STAMP_INFORMATION {
    int isUse = 0;  // IsUse
    // One per paper size.
    std::array<STAMP_ELEMENT, PAPER_SIZE_INFORMATION::kSizeCount> stamps{};

    bool operator==(const STAMP_INFORMATION&) const = default;
};

// One after-process of a printer.
struct PRINTER_FUNCTION_ELEMENT {
    int check = 0;          // Check
    std::string landscape;  // Landscape
    std::string portrait;   // Portrait

    bool operator==(const PRINTER_FUNCTION_ELEMENT&) const = default;
};

// The after-processes of one printer.
struct PRINTER_FUNCTION_INFORMATION {
    static constexpr std::size_t kFunctionCount = 5;
    // Display names and the server's after-process group names, in the same order.
    static constexpr std::array<std::string_view, kFunctionCount> kFunctionNames{"ステープル", "パンチ", "集約",
                                                                                 "Z折り", "両面"};
    static constexpr std::array<std::string_view, kFunctionCount> kServerGroupNames{"STAPLE", "PUNCH", "INTENSIVE",
                                                                                    "FOLD", "BOTHSIDE"};
    static constexpr std::size_t kPaperFoldCount = 3;
    static constexpr std::array<std::string_view, kPaperFoldCount> kPaperFoldNames{"折り機スタンプ", "折り機パンチ",
                                                                                   "折り機耳折り"};
    static constexpr std::array<std::string_view, kPaperFoldCount> kPaperFoldServerNames{
        "PAPERFOLD_STAMP", "PAPERFOLD_PUNCH", "PAPERFOLD_CORNER"};

    std::array<PRINTER_FUNCTION_ELEMENT, kFunctionCount> functions{};
    std::array<int, kPaperFoldCount> paperFoldChecks{};

    bool operator==(const PRINTER_FUNCTION_INFORMATION&) const = default;
};

// The identifiers chosen for the input tray, the output tray and the paper fold of
// one paper size, indexed by PRINTER_FUNCTION2_INFORMATION::kTypeNames.
struct PRINTER_FUNCTION2_ELEMENT {
    std::array<std::string, 3> ids{};  // ID; all empty on construction

    bool operator==(const PRINTER_FUNCTION2_ELEMENT&) const = default;
};

struct PRINTER_FUNCTION2_INFORMATION {
    static constexpr std::size_t kTypeCount = 3;
    static constexpr std::array<std::string_view, kTypeCount> kTypeNames{"給紙トレイ", "排紙先", "紙折り"};
    static constexpr std::array<std::string_view, kTypeCount> kServerGroupNames{"BIN", "OUTPUTTRAY", "PAPERFOLD"};
    static constexpr std::size_t kPaperFold = 2;

    // A4 is never folded: the pair (A4, paper fold) is neither written nor read.
    static constexpr bool IsUsed(std::size_t sizeIndex, std::size_t typeIndex) {
        return !(sizeIndex == PAPER_SIZE_INFORMATION::kA4 && typeIndex == kPaperFold);
    }

    std::array<PRINTER_FUNCTION2_ELEMENT, PAPER_SIZE_INFORMATION::kSizeCount> sizes{};  // one per paper size

    bool operator==(const PRINTER_FUNCTION2_INFORMATION&) const = default;
};

// Everything for one output. The last two members belong to the interactive client.
struct PRINT_INFORMATION {
    SYUTUZU_BASIC_INFORMATION basic;
    STAMP_INFORMATION stamp;
    PAPER_SIZE_INFORMATION paperSize;
    FREESIZE_INFORMATION freeSize;
    std::array<PRINTER_FUNCTION_INFORMATION, 2> printerFunction{};    // first and second printer
    std::array<PRINTER_FUNCTION2_INFORMATION, 2> printerFunction2{};  // first and second printer
    int clientValue = 0;
    std::string clientText;

    bool operator==(const PRINT_INFORMATION&) const = default;
};
