// The proxy password at rest: AES-256-GCM through OpenSSL with a random key that lives in the
// user's private configuration directory (file mode 0600), never in the table. The stored
// text is "aes256gcm:" followed by base64 of nonce, cipher text and tag.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orv::rates {

class PasswordVault {
public:
    explicit PasswordVault(std::filesystem::path keyFile);

    // $XDG_CONFIG_HOME (or ~/.config) / "Orvena Software" / "Rudivud" / "geslo.kljuc".
    static std::filesystem::path defaultKeyFile();

    static bool isProtected(std::string_view stored);

    // Empty stays empty; an already protected value is returned unchanged. Creates the key on
    // first use. Throws std::runtime_error when the key cannot be made or read.
    std::string protect(std::string_view plain) const;

    // A protected value decrypted; a plain value (an older record) as it is; nullopt when a
    // protected value cannot be decrypted (another user's key, a damaged value).
    std::optional<std::string> reveal(std::string_view stored) const;

    const std::filesystem::path& keyFile() const { return keyFile_; }

private:
    std::string key(bool create) const;  // 32 bytes, empty when missing and not created
    std::filesystem::path keyFile_;
};

}  // namespace orv::rates
