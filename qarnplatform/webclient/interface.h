// CInterface: the main program's client of the platform's web service.
// Address lookup by configuration key, body packing, HTTP POST (on the
// calling thread or on a worker with the reply handed to a window), the
// machine fingerprint, and a few process and local-user services.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "async_request.h"

struct tagNetCardInfo {
    std::string name;
    std::string address;                 // hardware address text
    std::vector<std::string> ipAddresses;
    std::string description;
};

class CInterface {
public:
    virtual ~CInterface() = default;

    // --- requests
    static std::string GetConfigValue(const std::string& section, const std::string& key);
    // flag 0: "l=" body (log-in), 1: "p=" body; any other flag gives "".
    static std::string PackParams(const std::vector<std::string>& params, int flag);
    static std::string EncodeParamList(const std::vector<std::string>& params);
    static std::string JoinParams(const std::vector<std::string>& params);
    // 1 success, 0 failure; *reply is set only on success.
    static int PostRequest(const std::string& url, const std::string& body, std::string* reply);
    static bool SyncPost(const std::string& url, const std::string& body, std::string* reply);
    static bool CheckConnection(const std::string& url);

    // --- asynchronous requests
    static void AsyncRequest(tagAsyncRequest request);
    static int AsyncRequestThread(tagAsyncRequest* request);

    // --- machine fingerprint and client information
    void ExecuteCpuid(uint32_t leaf);
    std::string GetCpuVendor();
    std::string GetCpuBrand();
    int GetCpuMhz();
    static int GetMemorySizeMB();
    static bool GetNetCardList(std::vector<tagNetCardInfo>* cards, bool dashForm);
    static std::string GetVolumeSerial();
    static std::string GetOsName();
    // False when the list cannot be made or is too long to pack.
    bool BuildClientInfoParams(std::string* body, int number, const std::string& extra);
    static bool BuildHeartbeatParams(const std::string& token, std::string* body);

    // --- processes and local data
    static bool IsProcessRunning(const std::string& exeName);
    static std::string MidMbcs(const std::string& text, int count, size_t start);
    static void RemoveLocalUser(const std::string& user);
    static void DeleteFolderTree(const std::string& folder);

    uint32_t cpuidEax_ = 0, cpuidEbx_ = 0, cpuidEcx_ = 0, cpuidEdx_ = 0;
};
