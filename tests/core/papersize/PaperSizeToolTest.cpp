// tarnwick-papersize as administrators run it: one line per file, exit status.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "DrawingFixtures.h"
#include "twplatform/TemporaryFile.h"

#ifdef PAPERSIZE_TOOL_PATH

namespace {

// An exitCode of -1 means popen failed or the tool did not exit normally. In both cases the output
// holds whatever was read.
struct ToolRun {
    int exitCode = -1;
    std::string output;
};

struct PipeCloser {
    void operator()(FILE* pipe) const { pclose(pipe); }
};

// Runs the tool from the shell with a time limit, standard error discarded.
ToolRun RunTool(const std::string& arguments, const std::string& tool = PAPERSIZE_TOOL_PATH) {
    // timeout 30 stops a hung tool. Only the tool path is quoted here, so callers quote each file
    // path themselves. Standard error is dropped, so the output holds just the lines the tests
    // compare exactly.
    const std::string command = "timeout 30 '" + tool + "' " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    ToolRun run;
    char chunk[4096];
    size_t n = 0;
    // Reading continues until fread returns 0 at end of file, so output of any length is collected
    // in 4096-byte chunks.
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        run.output.append(chunk, n);
    }
    const int status = pclose(pipe);
    // pclose gives a wait status. A run ended by a signal is not WIFEXITED and is reported as -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class PaperSizeTool : public testing::Test {
protected:
    twplatform::TemporaryFolder folder = twplatform::TemporaryFolder::create("papersize-tool-");

    // Write returns the path as a string, ready to be quoted into a command line.
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = (folder.path() / name).string();
        papersize_test::WriteBytes(path, bytes);
        return path;
    }
};

TEST_F(PaperSizeTool, PrintsOneLinePerFileAndFailsWhenAnyIsNotMeasured) {
    // 842 x 595 pt is 297 x 210 mm, so this page is A4 landscape. The upper-case extension must
    // still be read as PDF.
    const std::string pdf = Write("plan.PDF", papersize_test::OnePagePdf("0 0 842 595"));
    const std::string tiff = (folder.path() / "plan.TIFF").string();
    // At 400 dpi, 4678 x 6622 pixels is 297.0 x 420.5 mm, which is A3 portrait.
    papersize_test::WriteTiff(tiff, {{4678, 6622, 400.0F, 400.0F, {}}});
    const std::string pdfByContent = Write("plan.dat", papersize_test::OnePagePdf());
    const std::string text = Write("notes.txt", "not a drawing\n");
    // "/Encrypt" is added after the end of the PDF, so it lies in the last bytes of the file,
    // where the -5 check looks.
    const std::string encrypted = Write("locked.pdf", papersize_test::OnePagePdf() + "/Encrypt 3 0 R");

    const ToolRun run = RunTool("'" + pdf + "' '" + tiff + "' '" + pdfByContent + "' '" + text + "' '" + encrypted + "'");
    // Each line has the path, name, direction, width, height and code, plus a message when the
    // code is not 0. The text file and the encrypted file are not measured, so the exit status is
    // 1.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, pdf + "\tA4\t2\t297\t210\t0\n" +                                                //
                              tiff + "\tA3\t1\t297\t420\t0\n" +                                           //
                              pdfByContent + "\tA4\t1\t210\t297\t0\n" +                                   //
                              text + "\t\t\t\t\t1\tTIFFでもPDFでもないため、用紙サイズを取得できません\n" +  //
                              encrypted + "\t\t\t\t\t-5\t暗号化PDFのため、変換できません\n");
}

TEST_F(PaperSizeTool, MarginAndExitStatus) {
    // 624 x 850 pt is 220.1 x 299.9 mm, which prints as 220 x 300. That is just beyond A4 without
    // a margin and within A4 with 30, 30.
    const std::string a4plus = Write("a4plus.pdf", papersize_test::OnePagePdf("0 0 624 850"));  // 220 x 300 mm
    EXPECT_EQ(RunTool("'" + a4plus + "'").output, a4plus + "\tA3\t1\t220\t300\t0\n");
    const ToolRun withMargin = RunTool("--margin 30,30 '" + a4plus + "'");
    EXPECT_EQ(withMargin.exitCode, 0);
    EXPECT_EQ(withMargin.output, a4plus + "\tA4\t1\t220\t300\t0\n");
    // The option also works in --margin=value form, and "--" ends the options.
    EXPECT_EQ(RunTool("--margin=30,30 -- '" + a4plus + "'").exitCode, 0);

    EXPECT_EQ(RunTool("--help").exitCode, 0);
    EXPECT_NE(RunTool("--help").output.find("Usage: tarnwick-papersize"), std::string::npos);
    // Exit status 2 marks a usage error: no arguments, a single margin value, a negative value, a
    // missing value, or an unknown option.
    for (const char* wrong : {"", "--margin 30 x.pdf", "--margin -1,0 x.pdf", "--margin", "--frobnicate x.pdf"}) {
        EXPECT_EQ(RunTool(wrong).exitCode, 2) << wrong;
    }
}

// The library reader is a module that jobcore loads from beside itself when a
// PDF needs it. A copy of the tool and jobcore without the module still
// measures what the scanner reads and gives -7 for a PDF only the library
// reads; with the module beside the copy, that PDF is measured.
TEST_F(PaperSizeTool, LibraryModuleIsLoadedFromBesideJobcoreWhenNeeded) {
    // The tool and the two libraries are copied into a folder of their own, so the module can be
    // left out and then added between runs.
    const std::filesystem::path built = std::filesystem::path(PAPERSIZE_TOOL_PATH).parent_path();
    const std::filesystem::path copy = folder.path() / "bin";
    std::filesystem::create_directories(copy);
    for (const char* file : {"tarnwick-papersize", "libjobcore.so", "libdav.so"}) {
        std::filesystem::copy_file(built / file, copy / file);
    }
    const std::string tool = (copy / "tarnwick-papersize").string();
    const std::string scanned = Write("scanned.pdf", papersize_test::OnePagePdf());
    const std::string packed = Write("packed.pdf", papersize_test::ObjectStreamPdf({"/MediaBox [0 0 595 842]"}));
    const std::string arguments = "'" + scanned + "' '" + packed + "'";

    // Without the module, the page that sits inside an object stream cannot be read, and the tool
    // gives -7 for it.
    EXPECT_EQ(RunTool(arguments, tool).output,
              scanned + "\tA4\t1\t210\t297\t0\n" + packed + "\t\t\t\t\t-7\tPDFにページが1つもないため、変換できません\n");
    // Once the module is copied in beside the copied jobcore, the next run measures the packed PDF
    // as A4.
    std::filesystem::copy_file(built / "libtarnwick-pdfpages.so", copy / "libtarnwick-pdfpages.so");
    EXPECT_EQ(RunTool(arguments, tool).output, scanned + "\tA4\t1\t210\t297\t0\n" + packed + "\tA4\t1\t210\t297\t0\n");
}

}  // namespace

#endif
