/*
 * Checks the wire encoding of requests to the server. encodeField turns text into base64 of its
 * UTF-8 bytes and puts a CRLF after each full 76-character line. percentEncode escapes the listed
 * punctuation, space, control and high bytes as %XX and leaves letters, digits, '-', '.' and '_'
 * alone. formBody joins c, a and p into one form body. The last test goes through buildRequest,
 * which takes the server URL, CA file and RestTimeoutMs from a MonitorState and yields the URL,
 * headers, body and both time-outs of one POST.
 */
#include "sync/Envelope.h"
#include "sync/FieldEncoding.h"

#include <gtest/gtest.h>

using namespace orvex::sync;

namespace {

// Exactly 57 ASCII bytes, so its base64 is one full line of 57 / 3 * 4 = 76 characters with no
// padding; the cases below build on it to reach the line-break boundary from both sides.
const QString k57Bytes = QStringLiteral("Activity 0123456789 abcdefghij ABCDEFGHIJ klmnopqrst -_.~");
// The expected encoding of k57Bytes alone, without the CRLF the encoder adds after it.
const QByteArray k57Base64 = "QWN0aXZpdHkgMDEyMzQ1Njc4OSBhYmNkZWZnaGlqIEFCQ0RFRkdISUoga2xtbm9wcXJzdCAtXy5+";

// One table row: name becomes the test name, text is the input and wire the exact expected output
// of encodeField.
struct FieldCase {
    const char* name;
    QString text;
    QByteArray wire;
};

class FieldEncoding : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldEncoding, IsBase64WithALineBreakAfterEvery76Characters) {
    // The output must match byte for byte, so a missing or extra CRLF or padding character fails
    // the case.
    EXPECT_EQ(encodeField(GetParam().text), GetParam().wire);
}

// Empty input gives empty output with no CRLF; 58 bytes put the extra byte on a second line,
// padded to four characters with '=='; 114 bytes are two full lines, each followed by its CRLF.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, FieldEncoding,
    ::testing::Values(FieldCase{"Empty", QString(), QByteArray()},
                      FieldCase{"Short", QStringLiteral("getsettings"), "Z2V0c2V0dGluZ3M="},
                      // 57 bytes make exactly 76 characters: the break follows even the last group.
                      FieldCase{"Bytes57", k57Bytes, k57Base64 + "\r\n"},
                      FieldCase{"Bytes58", k57Bytes + QLatin1Char('?'), k57Base64 + "\r\nPw=="},
                      FieldCase{"Bytes114", k57Bytes + k57Bytes, k57Base64 + "\r\n" + k57Base64 + "\r\n"},
                      // UTF-8 of Latin-2 letters, CJK and a character outside the BMP.
                      FieldCase{"MultiByte", QStringLiteral("Žltý kôň 日本 🙂"),
                                "xb1sdMO9IGvDtMWIIOaXpeacrCDwn5mC"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Besides this punctuation and space, the second check shows that control bytes, DEL and bytes at
// or above 0x80 are escaped too, always with upper-case hex digits.
TEST(PercentEncoding, EncodesEveryByteOfTheSetAndNothingElse) {
    EXPECT_EQ(percentEncode("!\"#$%&'()*+,/:;<=>?@[\\]^`{|}~ "),
              "%21%22%23%24%25%26%27%28%29%2A%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D%7E%20");
    EXPECT_EQ(percentEncode(QByteArray("\x00\x01\x1F\x7F\x80\xC5\xFF", 7)), "%00%01%1F%7F%80%C5%FF");
    // '~' is not in this set; it was escaped above.
    const QByteArray unchanged = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._";
    EXPECT_EQ(percentEncode(unchanged), unchanged);
    // CR and LF must be escaped, since encodeField puts a CRLF into every field longer than 57
    // bytes.
    EXPECT_EQ(percentEncode("\r\n"), "%0D%0A");
}

// SetRequestFields base64-encodes c, a and p, and formBody percent-encodes each of them, so base64
// '=' becomes %3D, '+' becomes %2B and the CRLF becomes %0D%0A.
TEST(FormBody, IsTheThreeFieldsInOrderWithAnEmptyPStillSent) {
    const RequestFields check =
        SetRequestFields(QStringLiteral("||"), QStringLiteral("check_connection"), {});
    // An empty p is still sent as a trailing 'p=', and the keys always come in the order c, a, p.
    EXPECT_EQ(formBody(check.c, check.a, check.p), "c=fHw%3D&a=Y2hlY2tfY29ubmVjdGlvbg%3D%3D&p=");

    // A 58-byte p crosses the 76-character line, so the escaped CRLF lands in the middle of the p
    // value.
    const RequestFields upload = SetRequestFields(QStringLiteral("DEMO|demo|demo-key"),
                                                  QStringLiteral("newactivity"), k57Bytes + QLatin1Char('?'));
    EXPECT_EQ(formBody(upload.c, upload.a, upload.p),
              "c=REVNT3xkZW1vfGRlbW8ta2V5&a=bmV3YWN0aXZpdHk%3D&p="
              "QWN0aXZpdHkgMDEyMzQ1Njc4OSBhYmNkZWZnaGlqIEFCQ0RFRkdISUo"
              "ga2xtbm9wcXJzdCAtXy5%2B%0D%0APw%3D%3D");
}

// buildRequest appends a fixed path to settings.server_url, passes settings.ca_file through and
// uses schedule.RestTimeoutMs for both the connect and the read time-out.
TEST(Envelope, PostsToTheEndpointWithTheExactHeadersTimeOutsAndCaFile) {
    orvex::app::MonitorState state;
    state.settings.server_url = QStringLiteral("https://127.0.0.1:8443/");
    state.settings.ca_file = QStringLiteral("/tmp/ca.pem");
    state.schedule.RestTimeoutMs = 7000;
    const auto request =
        buildRequest(state, SetRequestFields(QStringLiteral("a|b|c"), QStringLiteral("login"), {}));
    // The URL's own trailing slash is not doubled when the path is appended.
    EXPECT_EQ(request.url, "https://127.0.0.1:8443/desktopapp/restapi.php");
    using Header = QPair<QByteArray, QByteArray>;
    const QList<Header> expected{{"Accept", "application/json, text/plain; q=0.9, text/html;q=0.8,"},
                                 {"Accept-Charset", "utf-8, *;q=0.8"},
                                 {"Content-Type", "application/x-www-form-urlencoded"}};
    // Headers are compared as an ordered list, so their order and exact values, down to the
    // trailing comma of Accept, are part of the contract.
    EXPECT_EQ(request.headers, expected);
    EXPECT_EQ(request.body, "c=YXxifGM%3D&a=bG9naW4%3D&p=");
    EXPECT_EQ(request.connectTimeoutMs, 7000);
    EXPECT_EQ(request.readTimeoutMs, 7000);
    EXPECT_EQ(request.caFile, QStringLiteral("/tmp/ca.pem"));
}

} // namespace
