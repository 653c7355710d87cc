#pragma once
// One message exchange with a TarnwickServer: connect, send one framed document
// (optionally with a file as attachment), receive one framed document.
//
//   frame := "TWK1" | xml_length (uint32 BE) | attachment_length (uint64 BE) | xml | attachment
//
// Connecting waits at most 10 s; each read waits at most TARNWICK_SOCKET_TIMEOUT
// seconds (default 600). Every failure throws GfxException naming host, port and cause.

#include <memory>
#include <string>

#include "dav/GfxNode.h"

class GfxSock {
public:
    GfxSock() = default;
    ~GfxSock();
    GfxSock(const GfxSock&) = delete;
    GfxSock& operator=(const GfxSock&) = delete;

    void connect(const std::string& host, int port);
    void send(const GfxNode& document);
    void send(const GfxNode& document, const std::string& attachmentPath);
    // The answer, owned by the caller. An attachment on the answer is read and dropped.
    std::unique_ptr<GfxNodeEx> recv();
    void close() noexcept;

    bool isConnected() const noexcept { return m_fd >= 0; }

private:
    [[noreturn]] void fail(const std::string& cause) const;
    void writeAll(const char* data, std::size_t length);
    void readAll(char* data, std::size_t length);

    int m_fd = -1;
    std::string m_host;
    int m_port = 0;
};
