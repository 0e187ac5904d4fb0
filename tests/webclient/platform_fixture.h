// A test's view of the platform: a scratch data root whose config.ini
// points at the stand-in (both hosts overridden in the registry, as a user
// would), and a short request time-out so failure cases end quickly.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_files.h"

class PlatformFixture : public ::testing::Test {
protected:
    static constexpr unsigned long kTestTimeoutMs = 2000;

    PlatformFixture();
    ~PlatformFixture() override;

    // The address of config.ini's entry, as every caller finds it.
    static std::string Address(const std::string& section, const std::string& key);
    // Log-in by the client's own request; errcode (-1: no reply) and token.
    static int Login(const std::string& account, const std::string& password, std::string* token = nullptr);
    static std::string Heartbeat(const std::string& token);  // the kick text
    // The last logged request for that path.
    static std::vector<std::string> LastLogged(const std::string& path);

    testing_support::ScratchFolder scratch_{"webclient"};
    testing_support::ScopedEnvironment temp_;
};

// Sets or deletes values under the program's registry key.
void SetProgramRegistryText(const char* name, const std::string& value);
void SetProgramRegistryNumber(const char* name, unsigned long value);
void DeleteProgramRegistryValue(const char* name);
