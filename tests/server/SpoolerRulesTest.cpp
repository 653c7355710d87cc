// What the spooler decides without a device: the size a drawing has, the paper it
// goes on, the finishing it gets, when a time-specified job is due, the CUPS options
// of a ticket, and which files it may print at all.

#include <gtest/gtest.h>

#include <fstream>

#include "TempFolder.h"
#include "spooler/CupsOptions.h"
#include "spooler/DrawingSources.h"
#include "spooler/FinishingRules.h"
#include "spooler/FolderBackend.h"
#include "spooler/ScheduleTime.h"
#include "spooler/SizeRules.h"
#include "spooler/SpoolError.h"

namespace tarnwickd::spooler {
namespace {

namespace fs = std::filesystem;

// The table's one free size is given in tenths of a millimetre, so 6000 by 10000 tenths becomes
// the 600x1000 mm size its media name shows below.
TEST(PaperSizeTable, ClassifiesAsThePlotScreensDo) {
    const PaperSizeTable sizes({PaperSizeTable::freeSizeFromTenths("不定形ｻｲｽﾞ1", 6000, 10000)});
    struct Case {
        int width, height;
        const char* name;
        int direction;
    };
    // Direction is 1 for upright and 2 for landscape, and a square counts as upright. A drawing
    // slightly over a size moves up one: 220x300 is past A4's 210x297, so it is A3. 500x500 is
    // wider than A2's 420 mm short side, so it is A1. 1300x900 is past A0's 841x1189 and past the
    // free size, so it gets the catch-all 不定形. 1000x600 is the free size turned landscape.
    for (const Case& c : {Case{210, 297, "A4", 1}, Case{297, 210, "A4", 2}, Case{220, 300, "A3", 1},
                          Case{420, 297, "A3", 2}, Case{841, 1189, "A0", 1}, Case{1300, 900, "不定形", 2},
                          Case{1000, 600, "不定形ｻｲｽﾞ1", 2}, Case{500, 500, "A1", 1}}) {
        const SizeClass size = sizes.classify(c.width, c.height);
        EXPECT_EQ(size.name, c.name) << c.width << "x" << c.height;
        EXPECT_EQ(size.direction, c.direction) << c.width << "x" << c.height;
    }
    // A media name joins the size's name with its upright millimetres, and the free size takes the
    // custom_free1_ form; the catch-all name is not an entry of the table, so find gives nothing
    // for it.
    EXPECT_EQ(PaperSizeTable::mediaName(*sizes.find("A1")), "iso_a1_594x841mm");
    EXPECT_EQ(PaperSizeTable::mediaName(*sizes.find("不定形ｻｲｽﾞ1")), "custom_free1_600x1000mm");
    EXPECT_FALSE(sizes.find("不定形"));
}

TEST(SizeRules, DetailRowsReplaceTheDepartmentsRowsOfTheirKind) {
    // The department: A3 turned left, A1 onto A2, a stamp on upright A1; the detail
    // scales its A1 by percent instead and turns nothing of its own.
    const std::vector<SizeOptionRow> department{{"ROTATE", "A3", 0, "1"},
                                                {"SCALE_PAPER", "A1", 0, "A2"},
                                                {"STAMP", "A1", 1, "STAMP1"},
                                                {"STAMP", "A1", 2, "STAMP2"}};
    const std::vector<SizeOptionRow> detail{{"SCALE_PERCENT", "A1", 0, "50"}, {"STAMP", "A1", 2, "OWN"}};
    // Traced: the detail's SCALE_PERCENT for A1 displaces the department's SCALE_PAPER for A1, so
    // both ways of scaling count as one kind. The detail's direction-2 STAMP displaces only the
    // department's direction-2 stamp, so STAMP1 for direction 1 stays, and ROTATE stays because
    // the detail has none.
    const auto rows = effectiveSizeOptions(department, detail);
    // Kept department rows come first in their own order, followed by the detail's rows.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].group, "ROTATE");
    EXPECT_EQ(rows[1].value, "STAMP1");
    EXPECT_EQ(rows[2].value, "50");
    EXPECT_EQ(rows[3].value, "OWN");
}

TEST(SizeRules, PlanPutsTheDrawingOnItsPaper) {
    const PaperSizeTable sizes;
    const std::vector<SizeOptionRow> options{{"SCALE_PAPER", "A0", 0, "A1"}, {"ROTATE", "A3", 0, "1"},
                                             {"SCALE_PERCENT", "A2", 0, "50"}, {"SCALE_PERCENT", "A4", 0, "100"},
                                             {"STAMP", "A1", 1, "STAMP1"}, {"ROTATE", "A4", 0, "2"}};
    struct Case {
        int width, height;
        const char* output;
        const char* media;
        bool fit;
        int percent, rotation;
        const char* stamp;
    };
    // Traced through the options: A0 841x1189 goes onto A1 paper, so fit is set and there is no
    // percent. Landscape A3 takes rotation 1. Landscape A2 at 50% lands on A4, half of each side.
    // A4's 100% leaves percent 0 and takes rotation 2. The stamp row is for direction 1, so
    // upright A1 gets STAMP1 and landscape A1 gets none. 2000x900 matches no size and gets an
    // empty plan.
    for (const Case& c : {Case{841, 1189, "A1", "iso_a1_594x841mm", true, 0, 0, ""},
                          Case{420, 297, "A3", "iso_a3_297x420mm", false, 0, 1, ""},
                          Case{594, 420, "A4", "iso_a4_210x297mm", false, 50, 0, ""},
                          Case{210, 297, "A4", "iso_a4_210x297mm", false, 0, 2, ""},
                          Case{594, 841, "A1", "iso_a1_594x841mm", false, 0, 0, "STAMP1"},
                          Case{841, 594, "A1", "iso_a1_594x841mm", false, 0, 0, ""},
                          Case{2000, 900, "", "", false, 0, 0, ""}}) {
        const OutputPlan plan = planOutput(options, sizes, std::pair{c.width, c.height});
        EXPECT_EQ(plan.outputSize, c.output) << c.width << "x" << c.height;
        EXPECT_EQ(plan.mediaName, c.media) << c.width << "x" << c.height;
        EXPECT_EQ(plan.fitToPage, c.fit) << c.width << "x" << c.height;
        EXPECT_EQ(plan.scalePercent, c.percent) << c.width << "x" << c.height;
        EXPECT_EQ(plan.rotation, c.rotation) << c.width << "x" << c.height;
        EXPECT_EQ(plan.stampLayout, c.stamp) << c.width << "x" << c.height;
    }
    // Without a measured size, the plan has neither a drawing size nor media.
    const OutputPlan unmeasured = planOutput(options, sizes, std::nullopt);
    EXPECT_TRUE(unmeasured.drawingSize.empty());
    EXPECT_TRUE(unmeasured.mediaName.empty());
}

TEST(FinishingRules, ByGroupDirectionAndSize) {
    const std::vector<FinishingRow> department{{"STAPLE", "101", 1, "NULL"},
                                               {"BIN", "501", 1, "A0"},
                                               {"PUNCH", "201", 2, ""},
                                               {"OUTPUTTRAY", "0", 1, ""}};
    const std::vector<FinishingRow> detail{{"STAPLE", "102", 2, "NULL"}, {"PAPERFOLD_STAMP", "Check", 0, "NULL"}};
    auto groups = [](const std::vector<Finishing>& finishing) {
        std::string text;
        for (const auto& f : finishing) text += f.group + "=" + f.id + " ";
        return text;
    };
    // Upright A0: the department's bin for A0; its staple is replaced by the detail's
    // (which is for landscape only); "as the driver is set" (0) asks for nothing.
    EXPECT_EQ(groups(effectiveFinishing(department, detail, "A0", 1)), "BIN=501 PAPERFOLD_STAMP=Check ");
    // Landscape A3 gets the department's landscape punch, whose blank size matches, and the
    // detail's landscape staple, but not the bin, which is only for A0; department rows come
    // before detail rows.
    EXPECT_EQ(groups(effectiveFinishing(department, detail, "A3", 2)), "PUNCH=201 STAPLE=102 PAPERFOLD_STAMP=Check ");
    // With no detail rows, a drawing of direction 0 takes the staple set for direction 1 but not
    // the landscape punch, and the size NULL matches A3 here as it matched A0 above.
    EXPECT_EQ(groups(effectiveFinishing(department, {}, "A3", 0)), "STAPLE=101 ");
}

TEST(ScheduleTime, ReadsTheClientsForms) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Accepted are a slash date or an ISO date with T, optional seconds and milliseconds,
    // surrounding spaces, and an unpadded month, day and hour. Refused are month 13, a date
    // without a time, words, text after the time, and an empty string.
    for (const Case& c : {Case{"2009/01/01 10:00", true}, Case{"2009/01/01 10:00:30", true},
                          Case{"2009/01/01 10:00:30.250", true}, Case{"2009-01-01T10:00", true},
                          Case{" 2009/1/1 9:05 ", true}, Case{"2009/13/01 10:00", false}, Case{"2009/01/01", false},
                          Case{"tomorrow", false}, Case{"2009/01/01 10:00 x", false}, Case{"", false}}) {
        EXPECT_EQ(parseScheduleTime(c.text).has_value(), c.valid) << c.text;
    }
    const auto base = parseScheduleTime("2009/01/01 10:00");
    // Milliseconds are kept: 30 s plus 250 ms puts the time 30250 ms past the base.
    EXPECT_EQ(*parseScheduleTime("2009/01/01 10:00:30.250") - *base, std::chrono::milliseconds(30250));
    EXPECT_LT(*parseScheduleTime("2009/01/01 09:59:59"), *base);
}

TEST(CupsOptions, TicketBecomesJobOptions) {
    JobTicket ticket;
    ticket.copies = 3;
    ticket.output.mediaName = "iso_a2_420x594mm";
    ticket.output.fitToPage = true;
    ticket.output.rotation = 2;
    ticket.output.stampLayout = "STAMP1";
    ticket.finishing = {{"STAPLE", "101"}, {"PUNCH", "201"}, {"STAPLE", "102"}, {"BOTHSIDE", "7"}, {"BIN", "501"}};
    config::DeviceConfig device;
    device.finishingOptions["501"] = "media-source=roll-1 InputSlot='Roll 1'";
    // The expected order is copies, media, fit, orientation, then one tarnwick- option per
    // finishing in ticket order, with the group lowercased and the repeated staple kept. BOTHSIDE
    // is followed by sides. Bin 501 gives no tarnwick- option, only the device's options, with the
    // quotes around Roll 1 removed and InputSlot before media-source. Then come the finishings
    // list and the stamp. Rotation 2 gives orientation 5.
    const CupsOptionList expected{{"copies", "3"},
                                  {"media", "iso_a2_420x594mm"},
                                  {"fit-to-page", "true"},
                                  {"orientation-requested", "5"},
                                  {"tarnwick-staple", "101"},
                                  {"tarnwick-punch", "201"},
                                  {"tarnwick-staple", "102"},
                                  {"tarnwick-bothside", "7"},
                                  {"sides", "two-sided-long-edge"},
                                  {"InputSlot", "Roll 1"},
                                  {"media-source", "roll-1"},
                                  {"finishings", "4,5"},
                                  {"tarnwick-stamp", "STAMP1"}};
    EXPECT_EQ(cupsJobOptions(ticket, device), expected);

    JobTicket scaled;
    scaled.output.scalePercent = 50;
    scaled.output.rotation = 1;
    scaled.output.stampLayout = "印";  // not a keyword: left out
    // A default ticket has one copy. With no media name there is no media option, a percent gives
    // scaling instead of fit-to-page, and rotation 1 gives orientation 4.
    EXPECT_EQ(cupsJobOptions(scaled, {}),
              (CupsOptionList{{"copies", "1"}, {"scaling", "50"}, {"orientation-requested", "4"}}));
}

class DrawingSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(allowed);
        fs::create_directories(elsewhere);
        std::ofstream(allowed / "plan.tif") << "x";
        std::ofstream(elsewhere / "secret.txt") << "x";
        // The link sits inside the allowed folder but points outside it, so the test can show that
        // resolve judges where a link leads.
        fs::create_symlink(elsewhere / "secret.txt", allowed / "link.tif");
    }

    // Members are initialised in declaration order, so temp must come before the two paths built
    // from it, and those before sources, which is given the allowed folder.
    testing::TempFolder temp;
    fs::path allowed = temp.path() / "files";
    fs::path elsewhere = temp.path() / "etc";
    DrawingSources sources{{allowed}};
};

TEST_F(DrawingSourcesTest, PrintsOnlyFilesInsideItsFolders) {
    // An accepted path comes back canonical: absolute, with links resolved.
    EXPECT_EQ(sources.resolve((allowed / "plan.tif").string()), fs::canonical(allowed / "plan.tif"));
    // A cover sheet's path is written with a backslash before the layout's name.
    EXPECT_EQ(sources.resolve(allowed.string() + "\\plan.tif"), fs::canonical(allowed / "plan.tif"));
    struct Case {
        std::string source;
        ErrorCode code;
    };
    // A file outside the folder, a link out of it, a .. escape and the folder itself all give
    // kDrawingOutside. A missing file inside, a bare relative name and an empty path all give
    // kDrawingUnreadable.
    for (const Case& c : {Case{(elsewhere / "secret.txt").string(), ErrorCode::kDrawingOutside},
                          Case{(allowed / "link.tif").string(), ErrorCode::kDrawingOutside},
                          Case{(allowed / ".." / "etc" / "secret.txt").string(), ErrorCode::kDrawingOutside},
                          Case{(allowed / "missing.tif").string(), ErrorCode::kDrawingUnreadable},
                          Case{"plan.tif", ErrorCode::kDrawingUnreadable}, Case{"", ErrorCode::kDrawingUnreadable},
                          Case{allowed.string(), ErrorCode::kDrawingOutside}}) {
        try {
            sources.resolve(c.source);
            // This is reached only when resolve returned instead of throwing a SpoolError.
            ADD_FAILURE() << c.source << " was accepted";
        } catch (const SpoolError& error) {
            EXPECT_EQ(error.code(), c.code) << c.source;
            // Every refusal's message carries the same 図面ファイル wording.
            EXPECT_NE(std::string(error.what()).find("図面ファイル"), std::string::npos) << c.source;
        }
    }
}

TEST(FolderBackend, NamesStayInsideTheHotFolder) {
    config::DeviceConfig device;
    device.folder = "/spool";
    const FolderBackend backend(device);
    struct Case {
        const char* jobNumber;
        const char* source;
        const char* name;
    };
    // The device name is jobNumber-detailId plus an extension. .tif and .pdf are kept, while a
    // missing extension and .xml both become .dat, so the drawing never takes the ticket's .xml.
    // Slashes and a leading dot in the job number become underscores: ../x/K1 gives _._x_K1 and .K
    // gives _K. A non-ASCII job number passes unchanged.
    for (const Case& c : {Case{"K0001", "/f/A-1001.tif", "K0001-7.tif"}, Case{"../x/K1", "/f/a.pdf", "_._x_K1-7.pdf"},
                          Case{".K", "/f/noext", "_K-7.dat"}, Case{"設計0001", "/f/a.xml", "設計0001-7.dat"}}) {
        JobTicket ticket;
        ticket.jobNumber = c.jobNumber;
        ticket.detailId = 7;
        ticket.source = c.source;
        const std::string name = backend.deviceRef(ticket);
        EXPECT_EQ(name, c.name);
        // Each name is a bare file name, so nothing is written outside /spool.
        EXPECT_EQ(fs::path(name).filename(), fs::path(name));
        EXPECT_NE(FolderBackend::ticketName(name), name);
    }
    // A ticket keeps the drawing's stem and takes .xml in place of its extension.
    EXPECT_EQ(FolderBackend::ticketName("K0001-7.tif"), "K0001-7.xml");
}

}  // namespace
}  // namespace tarnwickd::spooler
