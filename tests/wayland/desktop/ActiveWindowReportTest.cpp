// What the KWin adapter reads from a call of its script (no bus needed): the two methods, their
// arguments as texts only, and process ids written as plain decimal numbers.
#include "platform/kwin/ActiveWindowReceiver.h"

#include <QDBusMessage>
#include <gtest/gtest.h>

using orvex::platform::kwin::ActiveWindowReceiver;
using orvex::platform::kwin::ActiveWindowReport;

namespace {

// Builds the call exactly as the script would address it, to the adapter's service, path and
// interface, so that only the member name and the arguments differ between cases. The message goes
// straight to readReport, so no bus is involved.
QDBusMessage call(const char* member, const QList<QVariant>& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.orvex.DesktopApp"), QStringLiteral("/ActiveWindow"),
        QStringLiteral("org.orvex.DesktopApp.ActiveWindow"), QLatin1String(member));
    message.setArguments(arguments);
    return message;
}

// One row of the table: the call, whether readReport must accept it, and, when it does, the report
// it must fill in. The label names the case in failure output and in the generated test name.
struct ReportCase {
    const char* label;
    QDBusMessage message;
    bool accepted;
    ActiveWindowReport report;
};

// gtest prints a failing parameter through PrintTo; printing the label keeps the QDBusMessage out
// of the output.
void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.label;
}

class ActiveWindowReportTable : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ActiveWindowReportTable, ReadsOnlyWhatTheScriptSends) {
    const ReportCase& c = GetParam();
    ActiveWindowReport report;
    // Preset so that an accepted call has to overwrite the caption: empty_texts expects an empty
    // caption, not this leftover.
    report.caption = QStringLiteral("left from before");
    QString error;
    ASSERT_EQ(ActiveWindowReceiver::readReport(c.message, report, error), c.accepted) << error.toStdString();
    // A refused call must give a reason; the report is not checked then.
    if (!c.accepted) {
        EXPECT_FALSE(error.isEmpty());
        return;
    }
    EXPECT_EQ(report.hasWindow, c.report.hasWindow);
    EXPECT_EQ(report.caption, c.report.caption);
    EXPECT_EQ(report.pid, c.report.pid);
    EXPECT_EQ(report.resourceClass, c.report.resourceClass);
}

// Quotes and Hebrew letters must come through in the caption unchanged.
const QString caption = QStringLiteral("He said \"hi\" \u05E9\u05DC\u05D5\u05DD");
const QString klass = QStringLiteral("org.kde.dolphin");

// The three texts of an Activated call, in the order caption, pid, resource class; only the pid
// varies between cases.
QList<QVariant> texts(const QString& pid) {
    return {caption, pid, klass};
}

// Only plain decimal digits give a pid: "-1", "+12", "12abc" and a 20-digit number are still
// accepted, but each yields pid 0. A pid sent as an integer, three texts given as two or four
// arguments, any argument to NoActiveWindow, and an unknown member are refused.
INSTANTIATE_TEST_SUITE_P(
    Calls, ActiveWindowReportTable,
    ::testing::Values(
        ReportCase{"activated",
                   call("Activated", texts(QStringLiteral("4242"))),
                   true,
                   {true, caption, 4242, klass}},
        ReportCase{"no_active_window", call("NoActiveWindow", {}), true, {false, {}, 0, {}}},
        ReportCase{"pid_zero_names_no_process",
                   call("Activated", texts(QStringLiteral("0"))),
                   true,
                   {true, caption, 0, klass}},
        ReportCase{
            "negative_pid", call("Activated", texts(QStringLiteral("-1"))), true, {true, caption, 0, klass}},
        ReportCase{
            "signed_pid", call("Activated", texts(QStringLiteral("+12"))), true, {true, caption, 0, klass}},
        ReportCase{"pid_not_a_number",
                   call("Activated", texts(QStringLiteral("12abc"))),
                   true,
                   {true, caption, 0, klass}},
        ReportCase{"pid_past_64_bits",
                   call("Activated", texts(QStringLiteral("99999999999999999999"))),
                   true,
                   {true, caption, 0, klass}},
        ReportCase{
            "empty_texts", call("Activated", {QString(), QString(), QString()}), true, {true, {}, 0, {}}},
        ReportCase{"pid_as_a_number", call("Activated", {caption, 4242, klass}), false, {}},
        ReportCase{"two_arguments", call("Activated", {caption, QStringLiteral("1")}), false, {}},
        ReportCase{
            "four_arguments", call("Activated", {caption, QStringLiteral("1"), klass, klass}), false, {}},
        ReportCase{"none_with_arguments", call("NoActiveWindow", {caption}), false, {}},
        ReportCase{"unknown_method", call("Quit", {}), false, {}}),
    [](const ::testing::TestParamInfo<ReportCase>& param) { return std::string(param.param.label); });

} // namespace
