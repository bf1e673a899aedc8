#include "output/payment/QrSymbol.h"

#include <qrencode.h>

#include <memory>

namespace orv::output::payment {

namespace {

struct InputFree {
    void operator()(QRinput* p) const { QRinput_free(p); }
};
struct CodeFree {
    void operator()(QRcode* p) const { QRcode_free(p); }
};

constexpr int UpnVersion = 15;
constexpr unsigned UpnEci = 4;  // ISO-8859-2
constexpr int EpcMaxVersion = 13;

// Encodes bytes in byte mode (libqrencode would otherwise switch to shorter modes for runs of
// digits, which the UPN QR code does not allow), with an ECI designator when eci > 0, at level M.
// version 0 lets the library take the smallest that fits; a fixed version that the bytes outgrow
// is raised by the library, so the caller checks the version it gets.
std::optional<QrMatrix> encode(const std::string& bytes, int version, unsigned eci) {
    std::unique_ptr<QRinput, InputFree> input(QRinput_new2(version, QR_ECLEVEL_M));
    if (!input) return std::nullopt;
    if (eci > 0 && QRinput_appendECIheader(input.get(), eci) != 0) return std::nullopt;
    if (QRinput_append(input.get(), QR_MODE_8, static_cast<int>(bytes.size()),
                       reinterpret_cast<const unsigned char*>(bytes.data())) != 0)
        return std::nullopt;
    std::unique_ptr<QRcode, CodeFree> code(QRcode_encodeInput(input.get()));
    if (!code) return std::nullopt;
    QrMatrix m;
    m.version = code->version;
    m.size = code->width;
    m.dark.resize(static_cast<size_t>(m.size) * m.size);
    // Bit 0 of each byte is the module's colour; the other bits describe its role.
    for (size_t i = 0; i < m.dark.size(); ++i) m.dark[i] = (code->data[i] & 1) != 0;
    return m;
}

}  // namespace

std::optional<QrMatrix> encodeUpnQr(const std::string& latin2Payload) {
    auto m = encode(latin2Payload, UpnVersion, UpnEci);
    if (!m || m->version != UpnVersion) return std::nullopt;
    return m;
}

std::optional<QrMatrix> encodeEpcQr(const std::string& utf8Payload) {
    auto m = encode(utf8Payload, 0, 0);
    if (!m || m->version > EpcMaxVersion) return std::nullopt;
    return m;
}

}  // namespace orv::output::payment
