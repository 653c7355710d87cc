// Reads one XML file into a node tree and exits: the unit that compare_xml.sh times
// and measures the peak memory of.
#include <cstdio>

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "dav/GfxSax2.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gfx_read_once FILE\n");
        return 2;
    }
    try {
        GfxNodeEx document(GfxNode::kDocument);
        GfxSax2(document).parseFile(argv[1]);
        return document.getChildSize() > 0 ? 0 : 1;
    } catch (const GfxException& error) {
        std::fprintf(stderr, "%s\n", error.getErrorMessage());
        return 1;
    }
}
