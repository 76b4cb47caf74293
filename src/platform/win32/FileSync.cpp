#include "platform/FileSync.h"

#include "platform/win32/SystemError.h"

#include <QDir>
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

Placement placeNewFile(const QString& draft, const QString& target) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when a file is there already.
    const bool moved =
        ::MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(draft).utf16()),
                      reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(target).utf16()),
                      MOVEFILE_WRITE_THROUGH) != 0;
    const DWORD error = ::GetLastError();
    if (moved)
        return {Placement::Placed, {}};
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return {Placement::FoundThere, {}};
    return {Placement::Failed, win32::systemErrorText(error)};
}

} // namespace orvex::platform
