#include "update_server_controls.h"

#include "standin_client.h"

namespace update_server {

namespace {

// A POST with a binary body: the form type of the usual test requests is
// limited in size by the server.
bool PostBytes(const std::string& path, const std::string& body, std::string* answer) {
    int status = 0;
    return standin_client::RawRequest("POST", standin_client::Url(path), body, &status, answer,
                                      "application/octet-stream") &&
           status == 200;
}

}  // namespace

std::string Store(const std::string& content) {
    std::string hash;
    return PostBytes("/standin/update/file", content, &hash) ? hash : std::string();
}

bool StoreUnder(const std::string& hash, const std::string& content) {
    std::string answer;
    return PostBytes("/standin/update/file?hash=" + hash, content, &answer);
}

bool PublishList(const std::string& list) {
    std::string answer;
    return PostBytes("/standin/update/list", list, &answer);
}

}  // namespace update_server
