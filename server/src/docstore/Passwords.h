#pragma once
// Passwords of the document server's users: stored only as salted argon2id hashes
// (libsodium's string form, which carries its own salt and cost), never reversible.
//
// Verifying a hash costs tens of milliseconds on purpose. Clients present the
// password with every QUILLON search batch, so a verified pair is remembered for
// a few minutes under a keyed hash (a key made fresh for each process), never as
// the password itself; a changed password hash no longer matches what was remembered.

#include <array>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace tarnwickd::docstore {

// Throws std::runtime_error when libsodium cannot work (no memory, no random source).
std::string hashPassword(std::string_view password);
bool verifyPassword(std::string_view storedHash, std::string_view password);

class VerifiedPasswords {
public:
    using Clock = std::chrono::steady_clock;
    explicit VerifiedPasswords(std::chrono::seconds lifetime = std::chrono::minutes(5));

    // True when password matches storedHash; a match is remembered for the lifetime.
    bool verify(std::string_view login, std::string_view storedHash, std::string_view password);

private:
    using Digest = std::array<unsigned char, 32>;
    Digest digestOf(std::string_view login, std::string_view storedHash, std::string_view password) const;

    static constexpr std::size_t kMaxRemembered = 4096;
    std::chrono::seconds m_lifetime;
    std::array<unsigned char, 32> m_key{};
    std::mutex m_lock;
    std::map<Digest, Clock::time_point> m_remembered;  // digest -> expiry
};

}  // namespace tarnwickd::docstore
