/*
 * Hashes and checks passwords as argon2id strings through libsodium. VerifiedPasswords remembers
 * each successful check for a set lifetime, keyed by a keyed BLAKE2b digest of login, stored hash
 * and password, so a repeated sign-in skips the costly hash. Every entry point initialises
 * libsodium first. The remembered map is shared between threads and guarded by m_lock.
 */
#include "docstore/Passwords.h"

#include <sodium.h>

#include <stdexcept>

namespace tarnwickd::docstore {

namespace {

// The floor that current advice gives for argon2id: 19 MiB, two passes.
constexpr unsigned long long kOperations = 2;
// 19 × 1024 × 1024 = 19,922,944 bytes.
constexpr std::size_t kMemoryBytes = std::size_t{19} * 1024 * 1024;

// sodium_init returns 1 when libsodium is already initialised, so calling it on every use is
// harmless; only a negative result is a failure.
void initializeSodium() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
}

}  // namespace

std::string hashPassword(std::string_view password) {
    initializeSodium();
    // crypto_pwhash_str writes a NUL-terminated string into this buffer, which the return copies
    // into a std::string.
    char hash[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str(hash, password.data(), password.size(), kOperations, kMemoryBytes) != 0) {
        throw std::runtime_error("the password could not be hashed (out of memory)");
    }
    return hash;
}

bool verifyPassword(std::string_view storedHash, std::string_view password) {
    initializeSodium();
    const std::string hash(storedHash);  // libsodium wants it NUL-terminated
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

// The key is random for each object, so a remembered digest means nothing to another instance or
// after a restart.
VerifiedPasswords::VerifiedPasswords(std::chrono::seconds lifetime) : m_lifetime(lifetime) {
    initializeSodium();
    randombytes_buf(m_key.data(), m_key.size());
}

VerifiedPasswords::Digest VerifiedPasswords::digestOf(std::string_view login, std::string_view storedHash,
                                                      std::string_view password) const {
    crypto_generichash_state state;
    crypto_generichash_init(&state, m_key.data(), m_key.size(), sizeof(Digest));
    // Each part is prefixed with its 8-byte length, so ("ab", "c") and ("a", "bc") give different
    // digests. Because the stored hash is included, a changed hash never matches an old digest.
    for (std::string_view part : {login, storedHash, password}) {
        const unsigned long long length = part.size();
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&length), sizeof length);
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(part.data()), part.size());
    }
    Digest digest{};
    crypto_generichash_final(&state, digest.data(), digest.size());
    return digest;
}

bool VerifiedPasswords::verify(std::string_view login, std::string_view storedHash, std::string_view password) {
    const Digest digest = digestOf(login, storedHash, password);
    const auto now = Clock::now();
    {
        std::lock_guard guard(m_lock);
        const auto found = m_remembered.find(digest);
        // Only an entry that has not expired counts.
        if (found != m_remembered.end() && found->second > now) return true;
    }
    // The costly check runs without the lock, so other threads can use the cache meanwhile.
    if (!verifyPassword(storedHash, password)) return false;
    std::lock_guard guard(m_lock);
    // When the map is full, expired entries are dropped first; if it is still full, everything is
    // forgotten, which keeps its size under kMaxRemembered.
    if (m_remembered.size() >= kMaxRemembered) std::erase_if(m_remembered, [now](const auto& item) { return item.second <= now; });
    if (m_remembered.size() >= kMaxRemembered) m_remembered.clear();
    m_remembered[digest] = now + m_lifetime;
    return true;
}

}  // namespace tarnwickd::docstore
