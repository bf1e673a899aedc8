// A libFuzzer target for the RTF reader: any bytes are read into a rich text and written back,
// which must end without a crash, a hang or a leak. Built and run by tools/fuzz_rtf.sh; inputs
// that once failed are kept in tests/output/rtf-fixtures and read by the reader's tests.
#include "output/rtf/RtfDocument.h"
#include "output/rtf/RtfReader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "rtf_reader_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    const auto doc = orv::output::readRtf(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    (void)orv::output::rtfFileOfDocument(*doc);
    return 0;
}
