// The stand-in's HTTP side: the platform's client endpoints, the update
// server's files and, when enabled, the test controls.
#pragma once

#include <httplib.h>

#include <string>

#include "material_packages.h"
#include "platform_world.h"
#include "test_controls.h"
#include "update_store.h"

namespace standin {

class PlatformService {
public:
    PlatformService(PlatformWorld* world, UpdateStore* updates, TestControls* controls,
                    const std::string& keyText);

    // Limits of every connection.
    static constexpr size_t kMaxRequestBodyBytes = 1024 * 1024;
    static constexpr int kReadTimeoutSeconds = 1;
    static constexpr int kWriteTimeoutSeconds = 5;
    static constexpr size_t kWorkerThreads = 64;

    // Binds 127.0.0.1 on port (0: any free port); returns the port or -1.
    int Bind(int port);
    // Serves until Stop.
    bool Listen();
    void Stop();

private:
    using Params = std::vector<std::string>;
    // An operation of the client service: the body form it must use ('l' or
    // 'p', 0 for an empty body), its parameter count and its reply.
    struct Operation {
        char form;
        size_t paramCount;
        std::string (PlatformService::*reply)(const Params&);
    };

    void LimitConnections();
    void Route();
    void HandleOperation(const Operation& op, const httplib::Request& req, httplib::Response& res);
    // Applies a test fault of the path; true when it answered the request.
    bool ApplyFault(const httplib::Request& req, httplib::Response& res, const std::string& body);

    std::string Login(const Params& p);
    std::string Heartbeat(const Params& p);
    std::string Logout(const Params& p);
    std::string UserInfo(const Params& p);
    std::string Pay(const Params& p);
    std::string Count(const Params& p);
    std::string ClientInfo(const Params& p);
    std::string News(const Params& p);

    // Made packages are kept for the service's life; declared before the
    // server so they outlive its handlers.
    MaterialPackages packages_;
    httplib::Server server_;
    PlatformWorld* world_;
    UpdateStore* updates_;
    TestControls* controls_;  // none: test controls are off
    std::string keyText_;
};

}  // namespace standin
