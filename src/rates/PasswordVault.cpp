#include "rates/PasswordVault.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace orv::rates {
namespace {

constexpr std::string_view Prefix = "aes256gcm:";
constexpr size_t KeySize = 32, NonceSize = 12, TagSize = 16;
constexpr std::string_view Aad = "Orvena-Rudivud Config.Pass";

using Bytes = std::vector<unsigned char>;

std::string base64(const Bytes& in) {
    std::string out(4 * ((in.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), in.data(), static_cast<int>(in.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::optional<Bytes> unbase64(std::string_view in) {
    if (in.empty() || in.size() % 4 != 0) return std::nullopt;
    Bytes out(3 * in.size() / 4 + 1);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
    if (n < 0) return std::nullopt;
    size_t len = static_cast<size_t>(n);
    if (in.size() >= 1 && in[in.size() - 1] == '=') --len;  // EVP_DecodeBlock counts padding as zero bytes
    if (in.size() >= 2 && in[in.size() - 2] == '=') --len;
    out.resize(len);
    return out;
}

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

}  // namespace

PasswordVault::PasswordVault(fs::path keyFile) : keyFile_(std::move(keyFile)) {}

fs::path PasswordVault::defaultKeyFile() {
    fs::path base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) base = x;
    else if (const char* h = std::getenv("HOME"); h && *h) base = fs::path(h) / ".config";
    else base = fs::temp_directory_path();
    return base / "Orvena Software" / "Rudivud" / "geslo.kljuc";
}

bool PasswordVault::isProtected(std::string_view stored) { return stored.substr(0, Prefix.size()) == Prefix; }

std::string PasswordVault::key(bool create) const {
    int fd = ::open(keyFile_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno == ENOENT && create) {
        std::error_code ec;
        fs::create_directories(keyFile_.parent_path(), ec);
        ::chmod(keyFile_.parent_path().c_str(), 0700);
        unsigned char k[KeySize];
        if (RAND_bytes(k, KeySize) != 1) throw std::runtime_error("Naključnega ključa ni mogoče ustvariti.");
        const fs::path temp = keyFile_.string() + ".nov-" + std::to_string(getpid());
        const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (out < 0) throw std::runtime_error("Ključa ni mogoče shraniti v " + keyFile_.string() + ": " + std::strerror(errno));
        const bool written = ::write(out, k, KeySize) == static_cast<ssize_t>(KeySize) && ::fsync(out) == 0;
        ::close(out);
        OPENSSL_cleanse(k, KeySize);
        // link() does not replace: a key another process made meanwhile wins and is used.
        if (!written || (::link(temp.c_str(), keyFile_.c_str()) != 0 && errno != EEXIST)) {
            ::unlink(temp.c_str());
            throw std::runtime_error("Ključa ni mogoče shraniti v " + keyFile_.string() + ".");
        }
        ::unlink(temp.c_str());
        fd = ::open(keyFile_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) {
        if (errno == ENOENT) return {};
        throw std::runtime_error("Ključa " + keyFile_.string() + " ni mogoče brati: " + std::strerror(errno));
    }
    struct stat st{};
    ::fstat(fd, &st);
    if ((st.st_mode & 077) != 0) ::fchmod(fd, 0600);  // never readable by others
    std::string k(KeySize + 1, '\0');
    const ssize_t n = ::read(fd, k.data(), k.size());
    ::close(fd);
    if (n != static_cast<ssize_t>(KeySize)) throw std::runtime_error("Ključ " + keyFile_.string() + " ni veljaven.");
    k.resize(KeySize);
    return k;
}

std::string PasswordVault::protect(std::string_view plain) const {
    if (plain.empty() || isProtected(plain)) return std::string(plain);
    const std::string k = key(true);
    Bytes out(NonceSize + plain.size() + TagSize);
    if (RAND_bytes(out.data(), NonceSize) != 1) throw std::runtime_error("Naključnega števila ni mogoče ustvariti.");
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    const auto* kb = reinterpret_cast<const unsigned char*>(k.data());
    bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(NonceSize), nullptr) == 1 &&
              EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, kb, out.data()) == 1 &&
              EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(Aad.data()), static_cast<int>(Aad.size())) == 1 &&
              EVP_EncryptUpdate(ctx.get(), out.data() + NonceSize, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                                static_cast<int>(plain.size())) == 1;
    int fin = 0;
    ok = ok && EVP_EncryptFinal_ex(ctx.get(), out.data() + NonceSize + len, &fin) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(TagSize), out.data() + NonceSize + plain.size()) == 1;
    if (!ok) throw std::runtime_error("Gesla ni mogoče zaščititi.");
    return std::string(Prefix) + base64(out);
}

std::optional<std::string> PasswordVault::reveal(std::string_view stored) const {
    if (!isProtected(stored)) return std::string(stored);
    const auto raw = unbase64(stored.substr(Prefix.size()));
    if (!raw || raw->size() < NonceSize + TagSize) return std::nullopt;
    std::string k;
    try {
        k = key(false);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (k.empty()) return std::nullopt;
    const size_t n = raw->size() - NonceSize - TagSize;
    std::string plain(n, '\0');
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    Bytes tag(raw->end() - static_cast<long>(TagSize), raw->end());
    int len = 0, fin = 0;
    const bool ok =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(NonceSize), nullptr) == 1 &&
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(k.data()), raw->data()) == 1 &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(Aad.data()), static_cast<int>(Aad.size())) == 1 &&
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, raw->data() + NonceSize, static_cast<int>(n)) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(TagSize), tag.data()) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &fin) == 1;
    OPENSSL_cleanse(k.data(), k.size());
    if (!ok) return std::nullopt;
    return plain;
}

}  // namespace orv::rates
