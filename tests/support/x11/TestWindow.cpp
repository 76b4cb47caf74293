#include "support/x11/TestWindow.h"

#include "support/x11/XvfbSession.h"

#include <QFileInfo>
#include <csignal>
#include <stdexcept>

namespace orvex::testing::x11 {

TestWindow::TestWindow(const XvfbSession& session, const QList<QByteArray>& arguments)
    : process_(session.spawn(executable(), arguments, true)) {
    const std::optional<QByteArray> line = process_.readLine(std::chrono::seconds(10));
    if (!line || !line->startsWith("window "))
        throw std::runtime_error("the test window did not appear");
    window_ = line->mid(7).toUInt();
}

QByteArray TestWindow::executable() {
    return QFileInfo(QStringLiteral(ORVEX_TEST_WINDOW_PATH)).canonicalFilePath().toLocal8Bit();
}

} // namespace orvex::testing::x11
