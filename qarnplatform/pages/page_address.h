// Which documents the program's pages may show, and whose scripts may call
// the program through window.external: the platform's own pages (plain
// http:// on the web host or the client-service host, host and port as the
// settings give them) and the program's own HTML resources. Links,
// redirects and documents that reach a page from anywhere else get neither.
#pragma once

#include <string>

bool IsTrustedPageAddress(const std::wstring& url);
bool IsTrustedPageAddress(const std::string& url);  // ANSI

// The "host[:port]" of an http:// address in lower case, with ":80" when no
// port is written; empty for any other scheme, or when the address carries
// user information ("name@host").
std::wstring HttpAuthority(const std::wstring& url);
