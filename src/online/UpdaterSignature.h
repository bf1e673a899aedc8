// The updater program is started only when its detached signature (the file + ".sig": the 64
// bytes of an Ed25519 signature, raw or in base64) verifies against the publisher's public key
// that the installation names in obresti.ini ([Posodabljanje] UpdaterPublicKey: the 32-byte key,
// or its DER SubjectPublicKeyInfo, in base64). Verified with OpenSSL.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orv::online {

enum class SignatureCheck { Valid, NoKey, BadKey, NoSignature, Invalid };

SignatureCheck verifyUpdaterSignature(const std::filesystem::path& file, const std::string& publicKeyBase64);
// The same over bytes already read: the updater's and its signature's (nullopt: none).
SignatureCheck verifyUpdaterBytes(const std::string& data, const std::optional<std::string>& signature, const std::string& publicKeyBase64);

// Why an updater was not started, for the user.
std::string signatureRefusalText(SignatureCheck result, const std::filesystem::path& file);

}  // namespace orv::online
