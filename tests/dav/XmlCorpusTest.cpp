#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "dav/GfxSax2.h"
#include "dav/GfxXmlFile.h"

namespace {

// Every file of the reader's regression corpus (inputs that once broke it, or that the
// fuzzer found interesting) must either read or fail with GfxException; whatever reads
// must write and read back to the same tree.
TEST(XmlCorpus, EveryInputReadsOrFailsCleanly) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TARNWICK_XML_CORPUS)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        SCOPED_TRACE(entry.path().string());
        GfxNode document(GfxNode::kDocument);
        try {
            GfxSax2(document).parseFile(entry.path().string());
        } catch (const GfxException&) {
            continue;
        }
        std::string bytes;
        try {
            bytes = gfxDocumentBytes(document, true);
        } catch (const GfxException&) {
            continue;  // names Shift_JIS cannot hold are refused by the writer
        }
        GfxNode again(GfxNode::kDocument);
        ASSERT_NO_THROW(GfxSax2(again).parse(bytes.data(), bytes.size()));
        EXPECT_EQ(gfxDocumentBytes(again, true), bytes);
    }
    EXPECT_GT(files, 0);
}

}  // namespace
