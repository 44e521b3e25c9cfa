#pragma once
// A data folder and a stand-in service for tests that run the real runner: the runner finds both
// through the environment, with short time-outs, and the settings an installation provides.
#include "TestEnv.h"
#include "tools/gservice/testing/StandIn.h"

#include <gtest/gtest.h>

#include <cstdlib>

class RunnerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ORVELLE_DATA_DIR", home.Dir.Slash().c_str(), 1);
        setenv("VANTREL_SERVICE_URL", service.BaseUrl().c_str(), 1);
        setenv("VANTREL_LOGIN_URL", service.BaseUrl().c_str(), 1);
        setenv("VANTREL_TIMEOUT_MS", "5000", 1);
        setenv("VANTREL_RETRY_TIMEOUT_MS", "5000", 1);
        // The settings the library reads its proxy choice from, as an installation provides them.
        testenv::WriteFile(home.Dir / "Setting.xml", testenv::ReadFile(ORVELLE_DATA_SOURCE "/Setting.xml"));
        service.AddAccount("alice@example.com", "secret");
    }
    void TearDown() override {
        for (const char* name : {"ORVELLE_DATA_DIR", "VANTREL_SERVICE_URL", "VANTREL_LOGIN_URL", "VANTREL_TIMEOUT_MS",
                                 "VANTREL_RETRY_TIMEOUT_MS"})
            unsetenv(name);
    }

    testenv::FakeHome home;
    gservice::StandIn service;
};
