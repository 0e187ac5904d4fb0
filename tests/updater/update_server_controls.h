// The stand-in update server's test controls, as the updater's tests use
// them: store content, store content under another name, publish a list.
#pragma once

#include <string>

namespace update_server {

// Stores the content; returns its hash (empty on failure).
std::string Store(const std::string& content);
// Stores the content under a hash that is not its own: a swapped payload.
bool StoreUnder(const std::string& hash, const std::string& content);
// Replaces files.xml.
bool PublishList(const std::string& list);

}  // namespace update_server
