// papersize-scan-floor [--touch] FILE
// The least a scanner that looks at every byte of a file must spend, for the
// comparison in compare.sh: the file mapped read-only as the PDF scanner maps
// it, then one memchr sweep for '/' (the first byte of the page keys) from
// start to end, or with --touch one byte read per page and nothing else.
// Prints what it counted, so that the work cannot be left out.

#include <cstddef>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "papersize/MappedFile.h"

int main(int argc, char** argv) {
    const bool touchOnly = argc == 3 && std::string_view(argv[1]) == "--touch";
    if (argc != 2 && !touchOnly) {
        std::cerr << "Usage: papersize-scan-floor [--touch] FILE\n";
        return 2;
    }
    const papersize::MappedFile file(argv[argc - 1]);
    if (file.status() != papersize::MappedFile::Status::Mapped) {
        std::cerr << "papersize-scan-floor: cannot map " << argv[argc - 1] << '\n';
        return 1;
    }
    const std::string_view bytes = file.bytes();
    std::size_t count = 0;
    if (touchOnly) {
        constexpr std::size_t kPage = 4096;
        for (std::size_t i = 0; i < bytes.size(); i += kPage) {
            count += static_cast<unsigned char>(bytes[i]);
        }
    } else {
        const char* end = bytes.data() + bytes.size();
        for (const char* at = bytes.data();
             (at = static_cast<const char*>(std::memchr(at, '/', static_cast<std::size_t>(end - at)))) != nullptr;
             ++at) {
            ++count;
        }
    }
    std::cout << count << '\n';
    return 0;
}
