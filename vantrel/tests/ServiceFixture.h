/*
 * Gives each test a private temporary data folder and environment variables that point the
 * library's service and sign-in addresses at the local service, with five-second time-outs. SetUp
 * must run before any library call reads these variables. TearDown unsets them and deletes the
 * folder, so no test inherits another's state. Helpers read the library's log, count substrings
 * and build URLs on the service's base address.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/gservice/testing/StandIn.h"

// A stand-in service on 127.0.0.1, a data folder of this test's own and the library's addresses
// pointed at the stand-in, so that every exchange stays on this machine; time-outs of seconds.
class ServiceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vantrel-data-XXXXXX";
        // mkdtemp replaces XXXXXX in place and creates the folder, so the template must be a
        // writable array.
        ASSERT_TRUE(mkdtemp(tmpl));
        dataFolder = tmpl;
        setenv("ORVELLE_DATA_DIR", dataFolder.c_str(), 1);
        setenv("VANTREL_SERVICE_URL", service.BaseUrl().c_str(), 1);
        setenv("VANTREL_LOGIN_URL", service.BaseUrl().c_str(), 1);
        setenv("VANTREL_TIMEOUT_MS", "5000", 1);
        setenv("VANTREL_RETRY_TIMEOUT_MS", "5000", 1);
        // Every test starts with settings that use no proxy; a test can rewrite them.
        WriteSettings(false, false);
        service.AddAccount("alice@example.com", "secret");
    }

    void TearDown() override {
        for (const char* name : {"ORVELLE_DATA_DIR", "VANTREL_SERVICE_URL", "VANTREL_LOGIN_URL", "VANTREL_TIMEOUT_MS",
                                 "VANTREL_RETRY_TIMEOUT_MS"})
            unsetenv(name);
        std::filesystem::remove_all(dataFolder);
    }

    void WriteSettings(bool useHttpProxy, bool useProxy, const std::string& server = {}, const std::string& port = {},
                       const std::string& user = {}, const std::string& password = {},
                       const char* useProxyText = nullptr) {
        // Lines end in CRLF; notuseproxy is True only when both flags are false, and useProxyText,
        // when given, goes into useproxy as it stands instead of True or False.
        std::ofstream(dataFolder + "/Setting.xml")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<setting>\r\n  <weather>\r\n"
            << "    <notuseproxy>" << (!useHttpProxy && !useProxy ? "True" : "False") << "</notuseproxy>\r\n"
            << "    <usehttpproxy>" << (useHttpProxy ? "True" : "False") << "</usehttpproxy>\r\n"
            << "    <useproxy>" << (useProxyText ? useProxyText : useProxy ? "True" : "False") << "</useproxy>\r\n"
            << "    <proxyserver>" << server << "</proxyserver>\r\n    <proxyport>" << port << "</proxyport>\r\n"
            << "    <proxyusername>" << user << "</proxyusername>\r\n    <proxypassword>" << password
            << "</proxypassword>\r\n  </weather>\r\n</setting>\r\n";
    }

    std::string Log() const {
        // When the log file is missing the stream is not open and an empty string comes back.
        std::ifstream in(dataFolder + "/quilletlog.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    static int Count(const std::string& text, const std::string& part) {
        int n = 0;
        // Searching again from at + 1 counts overlapping matches: aa occurs twice in aaa.
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    std::string Url(const std::string& path) const { return service.BaseUrl() + path; }

    gservice::StandIn service;
    std::string dataFolder;
    const std::string feed = "/calendar/feeds/alice%40example.com/private/full";
};
