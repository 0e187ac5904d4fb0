// Access to the stand-in platform service that with_standin.sh started for
// this test program: its address, its test controls and its request log.
#pragma once

#include <string>
#include <vector>

namespace standin_client {

int Port();                                 // from KESTRIN_STANDIN_PORT
std::string HostWithPort();                 // "127.0.0.1:<port>"
std::string Url(const std::string& path);   // "http://127.0.0.1:<port><path>"

// A plain HTTP exchange that reports what the client under test hides:
// the status and the body of any answer. False when nothing came back.
bool RawRequest(const std::string& verb, const std::string& url, const std::string& body, int* status,
                std::string* text, const std::string& contentType = "application/x-www-form-urlencoded");

// path gets "status=500", "delay=3000", "cut=10" or "drop=1" (form text).
void SetFault(const std::string& path, const std::string& fault);
void Reset();  // no faults, empty log
// The request log, one entry per request: method, path, parameters.
std::vector<std::vector<std::string>> Log();

// A port on 127.0.0.1 where nothing listens.
int UnusedPort();

// The text of the first <name> child after position *from, or false.
bool XmlChild(const std::string& xml, const std::string& name, std::string* text, size_t* from = nullptr);

// --- Fixed replies and token lengths
// The operation at path answers exactly body from now on ("" restores it).
void SetReply(const std::string& path, const std::string& body);
// Log-ins of the account get tokens of length characters (0: the usual).
void SetTokenLength(const std::string& account, size_t length);

}  // namespace standin_client
