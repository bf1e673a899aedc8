// A QR symbol as a square of modules, made by libqrencode and taken over into a value of our own,
// so that callers and the drawing code need no header of the library.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orv::output::payment {

struct QrMatrix {
    int version = 0;
    int size = 0;            // modules on a side, without the quiet zone
    std::vector<bool> dark;  // row by row, size * size
    bool at(int x, int y) const { return dark[static_cast<size_t>(y) * size + x]; }
};

// The UPN QR symbol: always version 15 (77 × 77 modules), error correction level M, the ECI
// designator 000004 (ISO-8859-2) and the bytes in byte mode, so that the code has the same size
// on every order. nullopt when the text does not fit that version.
std::optional<QrMatrix> encodeUpnQr(const std::string& latin2Payload);

// The EPC QR symbol: error correction level M, byte mode, the smallest version that holds the
// text; nullopt past version 13, the largest a reader of the code must expect.
std::optional<QrMatrix> encodeEpcQr(const std::string& utf8Payload);

}  // namespace orv::output::payment
