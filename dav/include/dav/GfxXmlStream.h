#pragma once
// Writing one large document piece by piece, for documents too big to hold as one tree.
// The bytes are those gfxWriteXmlFile writes for the same tree (CP932 under a
// Shift_JIS declaration, formatted, a final line feed); they reach the file in blocks
// as they are made, so memory stays that of the largest piece.
//
//   GfxXmlStreamWriter out(fd, path);   // the declaration
//   out.startElement(plot);             // <Plot ...>: what follows are its children
//   out.writeElement(drawingList);      // a whole subtree
//   out.endElement();                   // </Plot>
//   out.finish();                       // everything handed to the file
//
// Failures (a name CP932 cannot hold, a failed write) throw GfxException (10000)
// naming the path. The writer does not own the descriptor.

#include <string>
#include <vector>

class GfxNode;

class GfxXmlStreamWriter {
public:
    GfxXmlStreamWriter(int fd, std::string path);
    GfxXmlStreamWriter(const GfxXmlStreamWriter&) = delete;
    GfxXmlStreamWriter& operator=(const GfxXmlStreamWriter&) = delete;

    // The element's name and attributes as a start tag; its children and text are not written.
    void startElement(const GfxNode& element);
    // The element and its subtree, as a child of the innermost started element.
    void writeElement(const GfxNode& element);
    // Ends the innermost started element.
    void endElement();
    // Ends every started element and writes out what is still buffered.
    void finish();

private:
    void BeginChild_();
    void FlushWhenFull_();
    void Flush_();

    int m_fd;
    std::string m_path;
    std::string m_pending;               // UTF-8 not yet converted and written
    std::vector<std::string> m_started;  // names of the started elements, outermost first
    bool m_startTagOpen = false;         // the innermost start tag still lacks its ">"
};
