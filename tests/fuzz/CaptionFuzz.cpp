// The caption path from the bytes of X properties: a title property of any type, length and content
// (invalid UTF-8, broken compound text, NULs) and any executable path, through the title decoding and
// the capture rules. The caption is at most 255 UTF-16 units, never ends in half a surrogate pair the
// cut made, and the trimmed title holds no NUL and ends in no control character or blank.
#include "platform/x11/WindowText.h"
#include "tracking/CaptureRules.h"

#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

using namespace orvex;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto encoding =
        input.PickValueInArray({platform::x11::TextEncoding::Utf8, platform::x11::TextEncoding::Latin1,
                                platform::x11::TextEncoding::CompoundText});
    const std::string path = input.ConsumeRandomLengthString(4096);
    const std::vector<std::uint8_t> titleBytes = input.ConsumeRemainingBytes<std::uint8_t>();

    const QString title = platform::x11::decodeWindowText(
        encoding,
        QByteArrayView(reinterpret_cast<const char*>(titleBytes.data()), qsizetype(titleBytes.size())));
    check(!title.contains(QChar(u'\0')));

    const platform::ForegroundFacts facts{true, QFile::decodeName(QByteArray::fromStdString(path)), title};
    const app::TCapturedProgram program = tracking::CapturedProgramOf(facts);
    check(!program.Name.contains(u'/'));
    check(program.Caption.size() <= tracking::kMaxCaptionLength);

    const QString whole = program.Name + QStringLiteral(" - ") + tracking::TrimmedTitle(title);
    check(whole.startsWith(program.Caption));
    if (program.Caption.size() < whole.size()) {
        const qsizetype cut = program.Caption.size();
        check(!(whole.at(cut - 1).isHighSurrogate() && whole.at(cut).isLowSurrogate()));
    }

    const QString trimmed = tracking::TrimmedTitle(title);
    check(!trimmed.contains(QChar(u'\0')));
    check(trimmed.isEmpty() || trimmed.back().unicode() > 32);
    return 0;
}
