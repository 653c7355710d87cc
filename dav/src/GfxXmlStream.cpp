#include "dav/GfxXmlStream.h"

#include "XmlOutput.h"
#include "XmlText.h"
#include "dav/GfxEncoding.h"
#include "dav/GfxNode.h"

namespace {

// Large enough that the conversion and the write system call are rare, small
// enough not to matter next to the pieces themselves.
constexpr std::size_t kFlushSize = std::size_t{256} * 1024;

}  // namespace

GfxXmlStreamWriter::GfxXmlStreamWriter(int fd, std::string path)
    : m_fd(fd), m_path(std::move(path)), m_pending(R"(<?xml version="1.0" encoding="Shift_JIS"?>)") {}

void GfxXmlStreamWriter::BeginChild_() {
    if (m_startTagOpen) {
        m_pending += '>';
        m_startTagOpen = false;
    }
    m_pending += '\n';
}

void GfxXmlStreamWriter::startElement(const GfxNode& element) {
    dav::requireWritableNames(element, false);
    BeginChild_();
    // An empty copy writes the start tag exactly as the tree writer does; its "/>" is
    // taken back and completed once the first child or the end arrives.
    auto tag = element.duplicate(false);
    tag->setText({});
    dav::appendXml(*tag, true, static_cast<int>(m_started.size()), m_pending);
    m_pending.resize(m_pending.size() - 2);
    m_startTagOpen = true;
    m_started.push_back(element.getName());
}

void GfxXmlStreamWriter::writeElement(const GfxNode& element) {
    dav::requireWritableNames(element, true);
    BeginChild_();
    dav::appendXml(element, true, static_cast<int>(m_started.size()), m_pending);
    FlushWhenFull_();
}

void GfxXmlStreamWriter::endElement() {
    if (m_started.empty()) return;
    const std::string name = std::move(m_started.back());
    m_started.pop_back();
    if (m_startTagOpen) {
        m_pending += "/>";
        m_startTagOpen = false;
    } else {
        m_pending += '\n';
        m_pending.append(m_started.size() * 2, ' ');
        m_pending += "</" + name + '>';
    }
    FlushWhenFull_();
}

void GfxXmlStreamWriter::finish() {
    while (!m_started.empty()) endElement();
    m_pending += '\n';
    Flush_();
}

void GfxXmlStreamWriter::FlushWhenFull_() {
    if (m_pending.size() >= kFlushSize) Flush_();
}

void GfxXmlStreamWriter::Flush_() {
    dav::writeAllBytes(m_fd, dav::utf8ToCp932(m_pending, dav::Unmappable::CharacterReference), m_path);
    m_pending.clear();
}
