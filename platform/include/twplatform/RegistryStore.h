#pragma once
// The local-machine registry stand-in: an ini file at $TARNWICK_REGISTRY, else
// /etc/tarnwick/registry.ini. One section per key path, named as written, e.g.
//
//   [SOFTWARE\VORAN\QUILLON\TarnwickClient]
//   version=1.0.0
//   DataDir=/srv/tarnwick
//
// Key paths and value names compare case-insensitively, as registry names do.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace twplatform {

inline constexpr std::string_view kClientRegistryKey = "SOFTWARE\\VORAN\\QUILLON\\TarnwickClient";
inline constexpr std::string_view kServerRegistryKey = "SOFTWARE\\VORAN\\QUILLON\\TarnwickServer";

// The file the store reads right now (the environment is read at each call).
std::filesystem::path registryFile();

// Missing file, section or value -> nullopt. A value written between double
// quotes ("/srv/my data") reads without them.
std::optional<std::string> readRegistryValue(std::string_view keyPath, std::string_view valueName);

}  // namespace twplatform
