// Converts one CSV plot list and removes the written plot command file: the unit that
// compare.sh times and measures the peak memory of. No server: departments and plot
// kinds are taken as they stand.
#include <cstdio>
#include <filesystem>
#include <string>

#include "jobcore/CCsvPlotFileConverter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: csv_convert_once LIST.csv\n");
        return 2;
    }
    CCsvPlotFileConverter converter;
    converter.SetCheckExtArray("tif,pdf");
    if (!converter.ReadCSVFile(argv[1])) return 1;
    const std::string written = converter.ConvertKelvaneFile();
    if (written.empty()) return 1;
    std::error_code ignored;
    std::fprintf(stderr, "%s: %ju bytes\n", written.c_str(),
                 static_cast<std::uintmax_t>(std::filesystem::file_size(written, ignored)));
    std::filesystem::remove(written, ignored);
    return 0;
}
