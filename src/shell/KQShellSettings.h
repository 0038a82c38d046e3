#pragma once
// Settings of the build used only by the shell.
namespace kqshell {

// The service's SMS sender numbers (four) and its telephone number, in this order.
inline constexpr const char* kServicePhoneNumbers[5] = {"106900000001", "106900000002", "106900000003",
                                                        "106900000004", "4000000000"};

// The share service's redirect address (Weibo).
inline constexpr const char* kShareRedirectUrl = "https://www.kestova.com/share/callback";

// Built-in entries of the in-house server switch: name, main and secure base address. The first is
// the default; `--server` / `--secure-server` replace its addresses for one run.
struct ServerEntry {
    const char* name;
    const char* http;
    const char* https;
};
// The entries after the first (which is the build's test server, kTestServer / kTestSecureServer).
inline constexpr ServerEntry kFurtherServers[] = {
    {"开发环境", "http://dev.kestova.test:8080", "http://dev.kestova.test:8080"},
    {"集成测试", "http://qa.kestova.test:8080", "https://qa.kestova.test:8443"},
    {"预发布", "https://staging.kestova.test", "https://staging-secure.kestova.test"},
};
inline constexpr const char* kTestServerName = "外网测试";

} // namespace kqshell
