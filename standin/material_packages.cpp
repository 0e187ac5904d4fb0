/*
 * Builds material packages and incompressible blobs for the download routes. Each package is
 * cached under its id, name, pad size and version, so repeated requests get the same bytes. Route
 * registers both GET handlers. Each handler logs the request when controls are present, lets the
 * fault hook answer first, and otherwise sends the bytes as an octet stream.
 */
#include "material_packages.h"

#include <cstdlib>

#include "mt_package_builder.h"

namespace standin {

namespace {

// This caps both pad and blob sizes: a larger request is served at 256 MiB rather than refused.
constexpr size_t kLargestBody = size_t{256} << 20;

// Bytes no compressor shrinks, the same on every run.
std::string NoiseBytes(size_t bytes) {
    std::string out(bytes, '\0');
    // A fixed seed makes the bytes the same on every run; each byte is bits 24 to 31 of the state
    // after three shift-and-xor steps.
    unsigned long long state = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < bytes; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        out[i] = static_cast<char>(state >> 24);
    }
    return out;
}

size_t SizeParam(const httplib::Request& req, const char* name) {
    if (!req.has_param(name)) return 0;
    unsigned long long value = std::strtoull(req.get_param_value(name).c_str(), nullptr, 10);
    return value > kLargestBody ? kLargestBody : static_cast<size_t>(value);
}

}  // namespace

const std::string& MaterialPackages::Package(const std::string& id, const std::string& name, size_t pad,
                                             const std::string& version) {
    // A newline between fields keeps one field's text from running into the next and forming
    // another choice's key.
    const std::string key = id + "\n" + name + "\n" + std::to_string(pad) + "\n" + version;
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = cache_.find(key);
    // The reference points into the map, whose entries keep their address as others are added and
    // which no code here erases, so it stays valid after the lock is released.
    if (found != cache_.end()) return found->second;
    mtpackage::PackageRecipe recipe;
    recipe.id = id;
    recipe.name = name;
    recipe.version = version;
    // The route's pattern only admits a 16-digit id, so both substrings are in range: characters 0
    // to 2 give softType, 5 to 7 give mtType.
    recipe.softType = id.substr(0, 3);
    recipe.mtType = id.substr(5, 3);
    recipe.innerItems = {{"brush/", ""}, {"brush/brush.png", "\x89PNG\r\n\x1a\nbrush"}};
    if (pad > 0) recipe.innerItems.push_back({"brush/pad.bin", NoiseBytes(pad), false, false});
    return cache_[key] = mtpackage::BuildMaterialPackage(recipe);
}

std::string MaterialPackages::Blob(size_t bytes) { return NoiseBytes(bytes); }

void MaterialPackages::Route(httplib::Server* server, TestControls* controls, FaultHook applyFault) {
    server->Get(R"(/material/package/([0-9]{16}))", [this, controls, applyFault](const httplib::Request& req,
                                                                                 httplib::Response& res) {
        if (controls) controls->LogRequest(req.method, req.path, {});
        std::string name = req.has_param("name") ? req.get_param_value("name") : "brush";
        std::string version = req.has_param("version") ? req.get_param_value("version") : "1";
        const std::string& package = Package(req.matches[1], name, SizeParam(req, "pad"), version);
        if (applyFault(req, res, package)) return;
        res.set_content(package, "application/octet-stream");
    });
    server->Get(R"(/material/blob/([0-9]{1,9}))", [controls, applyFault](const httplib::Request& req,
                                                                         httplib::Response& res) {
        if (controls) controls->LogRequest(req.method, req.path, {});
        unsigned long long bytes = std::strtoull(req.matches[1].str().c_str(), nullptr, 10);
        std::string body = Blob(bytes > kLargestBody ? kLargestBody : static_cast<size_t>(bytes));
        if (applyFault(req, res, body)) return;
        res.set_content(body, "application/octet-stream");
    });
}

}  // namespace standin
