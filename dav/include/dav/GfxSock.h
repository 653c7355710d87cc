#pragma once
// One message exchange with a TarnwickServer: connect, send one framed document
// (optionally with a file as attachment), receive one framed document.
//
//   frame := "TWK1" | xml_length (uint32 BE) | attachment_length (uint64 BE) | xml | attachment
//
// Connecting waits at most 10 s; each read waits at most TARNWICK_SOCKET_TIMEOUT
// seconds (default 600). Every failure throws GfxException naming host, port and cause.

#include <sys/types.h>

#include <cstdint>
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
    // Sends `size` bytes of the open file after the frame's XML.
    void sendFile(int file, std::uint64_t size, const std::string& path);
    // The same by reading and writing, from `offset`, where the kernel cannot send the file itself.
    void copyFile(int file, off_t offset, std::uint64_t size, const std::string& path);

    int m_fd = -1;
    std::string m_host;
    int m_port = 0;
};
