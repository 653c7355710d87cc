/*
 * Checks readRegistryValue and registryFile against an INI file whose path the fixture places in
 * TARNWICK_REGISTRY for each test through ScopedEnvironment. Section names are key paths written
 * with backslashes. The cases expect key and value names to match without regard to case, quotes
 * around a value to be dropped and an empty value to read as an empty string. A missing file,
 * section or value reads as nullopt.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "ScopedEnvironment.h"
#include "twplatform/RegistryStore.h"
#include "twplatform/TemporaryFile.h"

namespace {

using twplatform::readRegistryValue;

class RegistryStoreTest : public testing::Test {
protected:
    void SetUp() override { environment.set("TARNWICK_REGISTRY", registry.string()); }

    void writeRegistry(const std::string& text) { std::ofstream(registry) << text; }

    twplatform::TemporaryFolder folder = twplatform::TemporaryFolder::create("registry-test-");
    // Declared after folder, so the folder exists when this path is built from it; the file itself
    // is only written by tests that call writeRegistry.
    std::filesystem::path registry = folder.path() / "registry.ini";
    twtest::ScopedEnvironment environment;
};

TEST_F(RegistryStoreTest, MissingFileReadsAsAbsent) {
    EXPECT_EQ(readRegistryValue(twplatform::kClientRegistryKey, "version"), std::nullopt);
}

TEST_F(RegistryStoreTest, ReadsValuesOfTheKeyNamedWithBackslashes) {
    writeRegistry(
        "[SOFTWARE\\VORAN\\QUILLON\\TarnwickServer]\n"
        "version=9.9\n"
        "[SOFTWARE\\VORAN\\QUILLON\\TarnwickClient]\n"
        "version=1.2.3\n"
        "DataDir=\"/srv/tarnwick data\"\n"
        "Empty=\n");
    struct Case {
        std::string_view key;
        std::string_view value;
        std::optional<std::string> expected;
    };
    // A key written with forward slashes does not name the same section, so the last case reads as
    // absent.
    const Case cases[] = {
        {twplatform::kClientRegistryKey, "version", "1.2.3"},
        {twplatform::kServerRegistryKey, "version", "9.9"},
        {twplatform::kClientRegistryKey, "DataDir", "/srv/tarnwick data"},
        {twplatform::kClientRegistryKey, "Empty", ""},
        {"software\\voran\\quillon\\tarnwickclient", "VERSION", "1.2.3"},
        {twplatform::kClientRegistryKey, "Missing", std::nullopt},
        {"SOFTWARE\\VORAN\\QUILLON\\Other", "version", std::nullopt},
        {"SOFTWARE/VORAN/QUILLON/TarnwickClient", "version", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readRegistryValue(c.key, c.value), c.expected) << c.key << " " << c.value;
    }
}

TEST_F(RegistryStoreTest, EmptyEnvironmentFallsBackToTheSystemFile) {
    // An empty value counts as unset, so registryFile falls back to the system path rather than
    // using an empty one.
    environment.set("TARNWICK_REGISTRY", "");
    EXPECT_EQ(twplatform::registryFile(), "/etc/tarnwick/registry.ini");
}

}  // namespace
