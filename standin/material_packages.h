// Material packages for downloads, made by the package generator of the
// tests (tests/packages) and kept once made:
//
//   GET /material/package/<id>[?name=N&pad=BYTES&version=V]
//       a material package for the id; name is the description's Name
//       (default "brush"), pad adds that many incompressible bytes to the
//       material's files, version sets the description's Version.
//   GET /material/blob/<bytes>
//       that many bytes that are no package, for transfer tests.
//
// Both go through the path's test faults first.
#pragma once

#include <httplib.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "test_controls.h"

namespace standin {

class MaterialPackages {
public:
    using FaultHook = std::function<bool(const httplib::Request&, httplib::Response&, const std::string& body)>;

    void Route(httplib::Server* server, TestControls* controls, FaultHook applyFault);

    // The package for an id and the query's choices; cached.
    const std::string& Package(const std::string& id, const std::string& name, size_t pad, const std::string& version);
    static std::string Blob(size_t bytes);

private:
    std::mutex mutex_;
    std::map<std::string, std::string> cache_;
};

}  // namespace standin
