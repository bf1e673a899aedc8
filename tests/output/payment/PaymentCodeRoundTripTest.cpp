// The codes as a bank's reader sees them: drawn into a PDF page, the page rendered at 300 dpi by
// poppler (pdftoppm) and the picture read by zbar (zbarimg), neither of which shares code with ours.
#include "ToolRun.h"
#include "output/payment/EpcQr.h"
#include "output/payment/QrDraw.h"
#include "output/payment/UpnQr.h"

#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace orv::output::payment;
using orv::test::runTool;

namespace {

constexpr double SideMm = 45.0;
constexpr int Dpi = 300;

class PaymentRoundTrip : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "payment_tests";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    }

    // Draws the symbol SideMm wide, 20 mm from the top left corner of an A4 page.
    std::string writePdf(const QrMatrix& symbol, const char* name) {
        const QString path = dir_.filePath(name);
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(1200);
        QPainter painter(&writer);
        const double dotsPerMm = writer.resolution() / 25.4;
        drawQr(painter, symbol, QRectF(20 * dotsPerMm, 20 * dotsPerMm, SideMm * dotsPerMm, SideMm * dotsPerMm));
        painter.end();
        return path.toStdString();
    }

    std::string renderPng(const std::string& pdf) {
        const std::string stem = dir_.filePath("page").toStdString();
        const auto r = runTool({"pdftoppm", "-r", std::to_string(Dpi), "-png", "-singlefile", pdf, stem});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return stem + ".png";
    }

    // What zbar reads, as the bytes of the symbol (-Sbinary: no conversion of character sets).
    std::string decode(const std::string& png) {
        const auto r = runTool({"zbarimg", "--raw", "-q", "-Sbinary", png});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }

    // Rows that pdfimages lists past its two heading lines: pictures in the PDF.
    int imagesIn(const std::string& pdf) {
        const auto r = runTool({"pdfimages", "-list", pdf});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::istringstream in(r.out);
        int rows = 0;
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) ++rows;
        return rows - 2;
    }

    // The side, in millimetres, of the square that the dark modules span on the rendered page.
    double darkSideMm(const std::string& png) {
        QImage image(QString::fromStdString(png));
        EXPECT_FALSE(image.isNull());
        int left = image.width(), right = -1, top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        EXPECT_NEAR(right - left, bottom - top, 2);
        return (right - left + 1) * 25.4 / Dpi;
    }

    QTemporaryDir dir_;
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

PaymentOrder order() {
    PaymentOrder o;
    o.payerName = "Žiga Čeč";
    o.payerStreet = "Šišenska cesta 7";
    o.payerCity = "1000 Ljubljana";
    o.amountCents = 987654321;
    o.purposeCode = "OTHR";
    o.purpose = "Poplačilo dolga in zamudnih obresti";
    o.dueDate = orv::Date::fromYmd(2026, 12, 31);
    o.creditorIban = "SI56 2633 0001 2039 086";
    o.creditorReference = "SI00 3141";
    o.creditorName = "Odvetniška družba Žužek";
    o.creditorStreet = "Šmartinska cesta 152";
    o.creditorCity = "1000 Ljubljana";
    return o;
}

TEST_F(PaymentRoundTrip, UpnQrReadFromThePrintedPage) {
    ASSERT_TRUE(dir_.isValid());
    const Payload payload = upnQrPayload(order());
    ASSERT_EQ(payload.error, std::nullopt);
    const std::optional<QrMatrix> symbol = encodeUpnQr(payload.bytes);
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->version, 15);
    EXPECT_EQ(symbol->size, 77);

    const std::string pdf = writePdf(*symbol, "upn.pdf");
    EXPECT_EQ(imagesIn(pdf), 0);
    const std::string png = renderPng(pdf);
    // 77 of the 85 modules are the symbol, the rest its quiet zone: at least 40 mm on paper.
    EXPECT_NEAR(darkSideMm(png), SideMm * 77 / 85, 0.3);

    // zbar honours the ECI designator and gives the text in UTF-8: the code says ISO-8859-2.
    const std::string read = decode(png);
    const std::vector<std::string> expected{
        "UPNQR", "", "", "", "",
        "Žiga Čeč", "Šišenska cesta 7", "1000 Ljubljana",
        "00987654321", "", "", "OTHR",
        "Poplačilo dolga in zamudnih obresti",
        "31.12.2026",
        "SI56263300012039086",
        "SI003141",
        "Odvetniška družba Žužek",
        "Šmartinska cesta 152",
        "1000 Ljubljana",
        // the length in ISO-8859-2, one byte a letter
        std::to_string(payload.bytes.size() - 4),
    };
    EXPECT_EQ(lines(read), expected);
    // Every byte, the last line feed too, as the C library's iconv reads ISO-8859-2.
    const auto utf8 = runTool({"iconv", "-f", "ISO-8859-2", "-t", "UTF-8"}, QByteArray::fromStdString(payload.bytes));
    ASSERT_EQ(utf8.exitCode, 0) << utf8.err;
    EXPECT_EQ(read, utf8.out);
}

TEST_F(PaymentRoundTrip, EpcQrReadFromThePrintedPage) {
    ASSERT_TRUE(dir_.isValid());
    PaymentOrder o = order();
    o.creditorReference = "RF18 5390 0754 7034";
    const Payload payload = epcQrPayload(o);
    ASSERT_EQ(payload.error, std::nullopt);
    const std::optional<QrMatrix> symbol = encodeEpcQr(payload.bytes);
    ASSERT_TRUE(symbol);
    EXPECT_LE(symbol->version, 13);

    const std::string pdf = writePdf(*symbol, "epc.pdf");
    EXPECT_EQ(imagesIn(pdf), 0);
    const std::string read = decode(renderPng(pdf));
    const std::vector<std::string> expected{
        "BCD", "002", "1", "SCT", "", "Odvetniška družba Žužek", "SI56263300012039086", "EUR9876543.21", "OTHR",
        "RF18539007547034",
    };
    EXPECT_EQ(lines(read), expected);
    EXPECT_EQ(read, payload.bytes);
}

TEST_F(PaymentRoundTrip, TextsTooLongForTheirSymbolAreRefused) {
    EXPECT_EQ(encodeUpnQr(std::string(500, 'x')), std::nullopt);
    EXPECT_EQ(encodeEpcQr(std::string(400, 'x')), std::nullopt);
    // 331 bytes are the most a version 13 symbol at level M holds.
    const auto largest = encodeEpcQr(std::string(EpcMaxBytes, 'x'));
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->version, 13);
}

}  // namespace
