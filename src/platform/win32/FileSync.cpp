#include "platform/FileSync.h"

#include "platform/win32/SystemError.h"

#include <io.h>
#include <windows.h>

namespace orvex::platform {

QString syncToDisk(QFileDevice& file) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE)
        return QStringLiteral("the file is not open");
    if (!::FlushFileBuffers(handle))
        return win32::systemErrorText(::GetLastError());
    return {};
}

} // namespace orvex::platform
