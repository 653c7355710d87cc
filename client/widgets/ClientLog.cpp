#include "widgets/ClientLog.h"

#include "dav/GfxException.h"
#include "jobcore/DIzizSystemLogStream.h"

namespace client {

void writeLog(EnumErrorLevel level, const char* sourceFile, int line, std::string_view text) {
    try {
        DIzizSystemLogMessage(g_PlotSysLog, level, sourceFile, line).stream() << text;
    } catch (const GfxExceptionBase&) {
        // Nothing sensible is left to tell: the log itself is what failed.
    }
}

}  // namespace client
