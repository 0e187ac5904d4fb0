// The machine fingerprint sent with the client information, and the
// parameter lists of the client-information request and the heartbeat.
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <cpuid.h>
#include <x86intrin.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "interface.h"
#include "md5.h"

namespace {

// Writes two lowercase hex digits per byte, joined by '-' in dash form or run together otherwise,
// with a newline after the last byte. Bytes 00, 1a, 2b give "00-1a-2b\n" or "001a2b\n", and a
// length of 0 gives "".
std::string HardwareAddressText(const BYTE* bytes, UINT length, bool dashForm) {
    std::string text;
    char digits[4];
    for (UINT i = 0; i < length; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        text += digits;
        text += i + 1 < length ? (dashForm ? "-" : "") : "\n";
    }
    return text;
}

// Strips spaces only, from both ends: "  Core  " gives "Core", and an all-space or empty text
// gives "".
std::string TrimBlanks(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// Any code not listed is formatted into the caller's buffer, so the returned pointer lives only as
// long as that buffer. Type 0 gives "UnKnown Edition(0x00000000)".
const char* ProductTypeText(DWORD type, char* unknown, size_t size) {
    switch (type) {
    case 1: return "Ultimate Edition";
    case 2: return "Home Base Edition";
    case 3: return "Home Premium Edition";
    case 4: return "Enterprise Edition";
    case 6: return "Business Edition";
    case 7: return "Standard Edition";
    case 8: return "Datacenter Edition";
    case 9: return "Small Business Server";
    case 10: return "Enterprise Edition";
    case 11: return "Starter Editon";
    case 12: return "Datacenter Edition(code installation)";
    case 13: return "Standard Edition(code installation)";
    case 14: return "Enterprise Edition(code installation)";
    case 15: return "Enterprise Edition for Itaninum-based Systems";
    case 17: return "Web Server Edition";
    case 18: return "Cluster Server Edition";
    case 25: return "Small Business Server Preminu Edition";
    case 48: return "Professional";
    case 74: return "Consumer Preview";
    default:
        std::snprintf(unknown, size, "UnKnown Edition(0x%08X)", static_cast<unsigned>(type));
        return unknown;
    }
}

// Picks the edition part of a version-5.2 server name, by architecture first and then by suite
// flags in the order tested. An Itanium system with neither flag gets "".
std::string Windows52Edition(const OSVERSIONINFOEXA& version, WORD architecture) {
    const WORD suite = version.wSuiteMask;
    if (architecture == PROCESSOR_ARCHITECTURE_IA64) {
        if (suite & VER_SUITE_DATACENTER) return "Datacenter Edition for Itanium-based Systems";
        if (suite & VER_SUITE_ENTERPRISE) return "Enterprise Edition for Itanium-based Systems";
        return "";
    }
    if (architecture == PROCESSOR_ARCHITECTURE_AMD64) {
        if (suite & VER_SUITE_DATACENTER) return "Datacenter X64 Edition";
        if (suite & VER_SUITE_ENTERPRISE) return "Enterprise X64 Edition";
        return "Standard X64 Edition";
    }
    if (suite & VER_SUITE_COMPUTE_SERVER) return "Compute Cluster Edition";
    if (suite & VER_SUITE_DATACENTER) return "Datacenter Edition";
    if (suite & VER_SUITE_ENTERPRISE) return "Enterprise Edition";
    if (suite & VER_SUITE_BLADE) return "Web Edition";
    return "Standard Edition";
}

}  // namespace

// Each call replaces all four register members, so callers read what they need before the next
// call.
void CInterface::ExecuteCpuid(uint32_t leaf) {
    unsigned int a = 0, b = 0, c = 0, d = 0;
    __cpuid(leaf, a, b, c, d);
    cpuidEax_ = a;
    cpuidEbx_ = b;
    cpuidEcx_ = c;
    cpuidEdx_ = d;
}

std::string CInterface::GetCpuVendor() {
    ExecuteCpuid(0);
    char vendor[13] = {};
    // The vendor text lies in EBX, EDX and ECX in that order, twelve bytes in all. The thirteenth
    // byte stays zero to end the string.
    std::memcpy(vendor, &cpuidEbx_, 4);
    std::memcpy(vendor + 4, &cpuidEdx_, 4);
    std::memcpy(vendor + 8, &cpuidEcx_, 4);
    return vendor;
}

std::string CInterface::GetCpuBrand() {
    ExecuteCpuid(0x80000000);
    // Leaf 0x80000000 reports the highest extended leaf in EAX. The brand needs leaves up to
    // 0x80000004, so a processor without them gives "".
    if (cpuidEax_ < 0x80000004) return "";
    char brand[49] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        ExecuteCpuid(0x80000002 + i);
        const uint32_t registers[4] = {cpuidEax_, cpuidEbx_, cpuidEcx_, cpuidEdx_};
        // Each of the three leaves adds sixteen bytes, 48 in all, and the 49th byte stays zero.
        std::memcpy(brand + 16 * i, registers, 16);
    }
    return TrimBlanks(brand);
}

int CInterface::GetCpuMhz() {
    uint32_t before = static_cast<uint32_t>(__rdtsc());
    Sleep(50);
    uint32_t after = static_cast<uint32_t>(__rdtsc());
    // Ticks over 50 ms divided by 50000 give MHz, because a second holds twenty 50 ms spans and a
    // MHz is a million ticks per second. For example, 150,000,000 ticks at 3 GHz give 3000. Only
    // the low 32 bits of each reading are kept.
    return static_cast<int32_t>(after - before) / 50000;
}

int CInterface::GetMemorySizeMB() {
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return 0;
    // One MB is 1048576 bytes, so 8 GiB gives 8192. A failed query gives 0.
    return static_cast<int>(status.ullTotalPhys / 1048576);
}

bool CInterface::GetNetCardList(std::vector<tagNetCardInfo>* cards, bool dashForm) {
    // When 648 bytes are too few, GetAdaptersInfo answers ERROR_BUFFER_OVERFLOW and sets size to
    // what it needs. The second pass then allocates that much, and there are two passes at most.
    ULONG size = 648;
    std::vector<BYTE> buffer;
    DWORD status = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < 2 && status == ERROR_BUFFER_OVERFLOW; ++attempt) {
        try {
            buffer.assign(size, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        status = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
    }
    if (status != ERROR_SUCCESS) return true;  // no adapters, or the query failed: an empty list
    // The adapters form a linked list inside the buffer, which must outlive this walk. Each card
    // is appended to whatever *cards already holds.
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()); adapter; adapter = adapter->Next) {
        tagNetCardInfo card;
        card.name = adapter->AdapterName;
        card.description = adapter->Description;
        card.address = HardwareAddressText(adapter->Address, adapter->AddressLength, dashForm);
        for (IP_ADDR_STRING* ip = &adapter->IpAddressList; ip; ip = ip->Next) {
            card.ipAddresses.push_back(ip->IpAddress.String);
        }
        cards->push_back(card);
    }
    return true;
}

std::string CInterface::GetVolumeSerial() {
    char name[12] = {};
    char fileSystem[10] = {};
    DWORD serial = 0, maxLength = 0, flags = 0;
    // A drive C: that cannot be queried gives the serial 0.
    if (!GetVolumeInformationA("C:\\", name, sizeof name, &serial, &maxLength, &flags, fileSystem, sizeof fileSystem))
        serial = 0;
    char text[16];
    // Formats the serial as unsigned decimal text of ten digits at most, which fits the 16-byte
    // buffer.
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(serial));
    return text;
}

std::string CInterface::GetOsName() {
    const std::string unknown = "Unknown Version";
    OSVERSIONINFOEXA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&version))) return unknown;
    // This only tests that GetNativeSystemInfo is exported; a kernel32 lacking it gives "Unknown
    // Version".
    if (!GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetNativeSystemInfo")) return unknown;
    SYSTEM_INFO system = {};
    GetSystemInfo(&system);  // the program's own view: x86 for a 32-bit process
    const WORD architecture = system.wProcessorArchitecture;
    if (version.dwPlatformId != VER_PLATFORM_WIN32_NT || version.dwMajorVersion < 5) return unknown;

    const DWORD major = version.dwMajorVersion, minor = version.dwMinorVersion;
    const bool workstation = version.wProductType == VER_NT_WORKSTATION;
    const WORD suite = version.wSuiteMask;
    // The name grows in this order: the version text, then the 5.2 edition or version-6 product
    // type, the service pack, the build and, from version 6 on, the architecture. Version pairs
    // not listed below get no version text.
    std::string name = "Microsoft ";
    if (major == 5 && minor == 0) {
        name += "Windows 2000 ";
        if (workstation) name += "Professional";
        else if (suite & VER_SUITE_DATACENTER) name += "Datecenter Server";
        else if (suite & VER_SUITE_ENTERPRISE) name += "Advanced Server";
        else name += "Server";
    } else if (major == 5 && minor == 1) {
        name += (suite & VER_SUITE_PERSONAL) ? "Windows XP Home Edition" : "Windows XP Professional";
    } else if (major == 5 && minor == 2) {
        if (GetSystemMetrics(SM_SERVERR2)) name += "Windows Server 2003 R2, ";
        else if (suite & VER_SUITE_STORAGE_SERVER) name += "Windows Storage Server 2003";
        else if (suite & VER_SUITE_WH_SERVER) name += "Windows Home Server";
        else if (workstation && architecture == PROCESSOR_ARCHITECTURE_AMD64) name += "Windows XP Professional X64 Edition";
        else name += "Windows Server 2003, ";
        // Workstations, including XP x64, get no edition text.
        if (!workstation) name += Windows52Edition(version, architecture);
    } else if (major == 6 && minor == 0) {
        name += workstation ? "Windows Vista" : "Windows Server 2008 ";
    } else if (major == 6 && minor == 1) {
        name += workstation ? "Windows 7 " : "Windows Server 2008 R2 ";
    } else if (major == 6 && minor == 2) {
        name += workstation ? "Windows 8 " : "Windows Server 8 ";
    }

    if (major == 6) {
        DWORD productType = 0;
        // Looked up, not imported: the program must still load on systems
        // before version 6, which lack the query.
        using ProductInfoQuery = BOOL(WINAPI*)(DWORD, DWORD, DWORD, DWORD, DWORD*);
        auto query = reinterpret_cast<ProductInfoQuery>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetProductInfo")));
        // A missing query leaves productType at 0, which ProductTypeText shows as an unknown
        // edition.
        if (query) query(major, minor, 0, 0, &productType);
        char unknownEdition[40];
        name += ProductTypeText(productType, unknownEdition, sizeof unknownEdition);
    }
    if (version.szCSDVersion[0]) name += std::string(" ") + version.szCSDVersion;
    char build[64];
    // A 6.1 workstation of product type 48 with "Service Pack 1" yields "Microsoft Windows 7
    // Professional Service Pack 1 (Build 6.1.7601)", followed by the architecture suffix.
    std::snprintf(build, sizeof build, " (Build %lu.%lu.%lu)", major, minor, version.dwBuildNumber);
    name += build;
    if (major >= 6) {
        if (architecture == PROCESSOR_ARCHITECTURE_IA64) name += ",ia64";
        else if (architecture == PROCESSOR_ARCHITECTURE_AMD64) name += ",x64";
        else if (architecture == PROCESSOR_ARCHITECTURE_INTEL) name += ",x86";
    }
    return name;
}

bool CInterface::BuildClientInfoParams(std::string* body, int number, const std::string& extra) {
    const std::string brand = GetCpuBrand();
    const std::string vendor = GetCpuVendor();
    const int mhz = GetCpuMhz();
    const int memory = GetMemorySizeMB();
    char processor[160];
    // Joins brand, vendor and MHz with '-', cut at 159 characters by snprintf.
    std::snprintf(processor, sizeof processor, "%s-%s-%d", brand.c_str(), vendor.c_str(), mhz);

    std::vector<tagNetCardInfo> cards;
    // A failed adapter list ends the build with false, while an empty list still goes on.
    if (!GetNetCardList(&cards, false)) return false;
    std::vector<std::string> addresses;
    // The addresses are taken in the run-together form, each ending with a newline.
    for (const tagNetCardInfo& card : cards) addresses.push_back(card.address);
    const std::string network = JoinParams(addresses);
    const std::string serial = GetVolumeSerial();
    const std::string system = GetOsName();

    // The identifier hashes brand, memory, adapter addresses, OS name and serial. It leaves out
    // the vendor and the measured MHz, so the timing of GetCpuMhz does not change it.
    const std::string identifier =
        CMD5().HashText(brand + std::to_string(memory) + network + system + serial);
    *body = PackParams({identifier, processor, std::to_string(memory), network, serial, system,
                        std::to_string(number), extra},
                       1);
    return !body->empty();  // empty: too long for the cipher (many adapters, a long extra text)
}

bool CInterface::BuildHeartbeatParams(const std::string& token, std::string* body) {
    char timeText[128] = {};
    std::time_t now = std::time(nullptr);
    std::strftime(timeText, sizeof timeText, "%Y-%m-%d-%H-%M-%S", std::localtime(&now));
    std::vector<std::string> running;
    // Each of the two executables that is running adds its code to the list; if neither runs, the
    // list is empty.
    if (IsProcessRunning("Penrik.exe")) running.push_back("533");
    if (IsProcessRunning("Sablo.exe")) running.push_back("433");
    *body = PackParams({token, timeText, JoinParams(running)}, 1);
    return !body->empty();  // empty: a token too long for the cipher
}
