#include "online/UpdaterSignature.h"

#include "core/Text.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

namespace orv::online {
namespace {

// An updater larger than this is no updater of ours.
constexpr std::uintmax_t MaxUpdaterBytes = std::uintmax_t{512} << 20;

std::optional<std::string> base64Decode(const std::string& text) {
    std::string t;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') t.push_back(c);
    if (t.empty() || t.size() % 4 != 0) return std::nullopt;
    std::string out(t.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()));
    if (n < 0) return std::nullopt;
    size_t pad = 0;
    if (t.back() == '=') ++pad;
    if (t.size() > 1 && t[t.size() - 2] == '=') ++pad;
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

std::optional<std::string> readFile(const std::filesystem::path& p, std::uintmax_t limit) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(p, ec);
    if (ec || size > limit) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

Key publicKey(const std::string& raw) {
    if (raw.size() == 32)
        return Key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(raw.data()), raw.size()), EVP_PKEY_free);
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    Key k(d2i_PUBKEY(nullptr, &p, static_cast<long>(raw.size())), EVP_PKEY_free);
    if (k && EVP_PKEY_get_id(k.get()) != EVP_PKEY_ED25519) k.reset();
    return k;
}

}  // namespace

SignatureCheck verifyUpdaterSignature(const std::filesystem::path& file, const std::string& publicKeyBase64) {
    const auto data = readFile(file, MaxUpdaterBytes);
    return verifyUpdaterBytes(data.value_or(std::string()), readFile(std::filesystem::path(file.string() + ".sig"), 4096), publicKeyBase64);
}

SignatureCheck verifyUpdaterBytes(const std::string& bytes, const std::optional<std::string>& signature, const std::string& publicKeyBase64) {
    if (trimmed(publicKeyBase64).empty()) return SignatureCheck::NoKey;
    const auto rawKey = base64Decode(publicKeyBase64);
    if (!rawKey) return SignatureCheck::BadKey;
    const Key key = publicKey(*rawKey);
    if (!key) return SignatureCheck::BadKey;
    auto sig = signature;
    if (!sig || sig->empty()) return SignatureCheck::NoSignature;
    if (sig->size() != 64) {
        const auto decoded = base64Decode(*sig);
        if (!decoded || decoded->size() != 64) return SignatureCheck::Invalid;
        sig = decoded;
    }
    if (bytes.empty() || bytes.size() > MaxUpdaterBytes) return SignatureCheck::Invalid;
    const std::string* data = &bytes;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return SignatureCheck::Invalid;
    const int ok = EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig->data()), sig->size(),
                                    reinterpret_cast<const unsigned char*>(data->data()), data->size());
    return ok == 1 ? SignatureCheck::Valid : SignatureCheck::Invalid;
}

std::string signatureRefusalText(SignatureCheck result, const std::filesystem::path& file) {
    const std::string what = "Posodobitve " + file.string() + " program ne zažene: ";
    switch (result) {
        case SignatureCheck::Valid: return {};
        case SignatureCheck::NoKey:
            return what + "v obresti.ini ni javnega ključa založnika ([Posodabljanje] UpdaterPublicKey), zato podpisa ni mogoče preveriti.";
        case SignatureCheck::BadKey: return what + "javni ključ založnika v obresti.ini (UpdaterPublicKey) ni veljaven ključ Ed25519.";
        case SignatureCheck::NoSignature: return what + "na strežniku ni njenega podpisa (" + file.filename().string() + ".sig).";
        case SignatureCheck::Invalid: return what + "njen podpis ni podpis založnika. Datoteka je lahko spremenjena ali poškodovana.";
    }
    return what;
}

}  // namespace orv::online
