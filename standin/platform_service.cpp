/*
 * Serves the client's endpoints on 127.0.0.1. A table maps each POST path to the body form it
 * needs, its parameter count and the member that builds its XML reply. HandleOperation decodes,
 * checks and logs each body before calling that member. GET routes serve the update list and
 * files, material packages and store pages; with test controls present, further routes set faults,
 * fixed replies and token lengths. ApplyFault sees a reply's body before it is sent, so a test can
 * delay, drop, cut, unsize or replace a faulted answer.
 */
#include "platform_service.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

#include "base64.h"
#include "reply_xml.h"
#include "store_pages.h"
#include "request_body.h"
#include "url_escape.h"

namespace standin {

namespace {

const char kXml[] = "text/xml; charset=utf-8";
const char kText[] = "text/plain; charset=utf-8";

std::string B64(const std::string& text) { return CBase64().Encode(text); }

// The library hands handlers no socket. To drop a connection without a byte
// of answer, find the connected socket by its two addresses and shut it.
void ShutDownConnection(const httplib::Request& req) {
    // The scan stops at the first socket whose peer port, local port and peer address all match
    // the request, and does nothing when none does.
    for (int fd = 3; fd < 4096; ++fd) {
        sockaddr_in peer{}, local{};
        socklen_t peerLength = sizeof peer, localLength = sizeof local;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) continue;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0) continue;
        if (peer.sin_family != AF_INET || ntohs(peer.sin_port) != req.remote_port ||
            ntohs(local.sin_port) != req.local_port) {
            continue;
        }
        char address[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &peer.sin_addr, address, sizeof address);
        // Ports alone could match a connection from another address, so the peer's text form is
        // also compared with the request's remote address.
        if (req.remote_addr == address) {
            shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

}  // namespace

PlatformService::PlatformService(PlatformWorld* world, UpdateStore* updates, TestControls* controls,
                                 const std::string& keyText)
    : world_(world), updates_(updates), controls_(controls), keyText_(keyText) {
    LimitConnections();
    Route();
}

void PlatformService::LimitConnections() {
    // Request bodies are a few kilobytes of form text; a larger declared
    // body is answered 413 before any of it is read.
    server_.set_payload_max_length(kMaxRequestBodyBytes);
    // The worker threads are few: a connection that sends nothing (or stops
    // mid-request) gives its thread back after a second, not the library's
    // five, and an idle kept-alive connection likewise.
    server_.set_read_timeout(std::chrono::seconds(kReadTimeoutSeconds));
    server_.set_keep_alive_timeout(kReadTimeoutSeconds);
    server_.set_write_timeout(std::chrono::seconds(kWriteTimeoutSeconds));
    // Tests start many clients at once; the library's pool follows the
    // machine's cores (8 on a small machine), which a handful of stalled
    // connections would fill.
    server_.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
}

int PlatformService::Bind(int port) {
    // Port 0 returns the port the system chose, which main writes to the port file; otherwise the
    // asked port is returned on success and -1 when binding fails.
    if (port == 0) return server_.bind_to_any_port("127.0.0.1");
    return server_.bind_to_port("127.0.0.1", port) ? port : -1;
}

bool PlatformService::Listen() { return server_.listen_after_bind(); }

void PlatformService::Stop() { server_.stop(); }

void PlatformService::Route() {
    // Paths of the client service; store and tutorial pages come later.
    static const std::pair<const char*, Operation> kOperations[] = {
        {"/client/login/index.php", {'l', 2, &PlatformService::Login}},
        {"/client/online/index.php", {'p', 3, &PlatformService::Heartbeat}},
        {"/client/logout/index.php", {'p', 1, &PlatformService::Logout}},
        {"/client/userinfo/index.php", {'p', 1, &PlatformService::UserInfo}},
        {"/client/pay/index.php", {'p', 3, &PlatformService::Pay}},
        {"/client/count/index.php", {'p', 3, &PlatformService::Count}},
        {"/client/client_info/index.php", {'p', 8, &PlatformService::ClientInfo}},
        {"/client/msg/index.php", {0, 0, &PlatformService::News}},
    };
    for (const auto& entry : kOperations) {
        const Operation op = entry.second;
        // op is captured by value, so each handler keeps its own entry after the loop moves on.
        auto handler = [this, op](const httplib::Request& req, httplib::Response& res) {
            HandleOperation(op, req, res);
        };
        server_.Post(entry.first, handler);
    }

    server_.Get("/client/files.xml", [this](const httplib::Request& req, httplib::Response& res) {
        if (controls_) controls_->LogRequest(req.method, req.path, {});
        // Asked before the copy: a list set in between is then served, not
        // an empty one.
        const bool hasList = updates_->HasFileList();
        const std::string list = updates_->FileList();
        // The fault is tried before the missing-list check, so a test can fault this path even
        // before a list is set.
        if (ApplyFault(req, res, list)) return;
        if (!hasList) {
            res.status = 404;
            res.set_content("no files.xml in the data folder\n", kText);
            return;
        }
        res.set_content(list, kXml);
    });
    server_.Get(R"(/client/update/([0-9a-f]{64}))", [this](const httplib::Request& req, httplib::Response& res) {
        if (controls_) controls_->LogRequest(req.method, req.path, {});
        std::string content;
        // An unknown hash answers 404 before any fault is tried, so faults on this path only
        // affect stored files.
        if (!updates_->Find(req.matches[1], &content)) {
            res.status = 404;
            res.set_content("no file with this hash\n", kText);
            return;
        }
        if (ApplyFault(req, res, content)) return;
        res.set_content(content, "application/octet-stream");
    });
    server_.Get("/client/updatetip/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><head><meta charset=\"utf-8\"></head><body><p>正在检查更新……</p></body></html>",
                        "text/html; charset=utf-8");
    });

    // Material packages from the generator, for downloads.
    packages_.Route(&server_, controls_, [this](const httplib::Request& req, httplib::Response& res,
                                                const std::string& body) { return ApplyFault(req, res, body); });
    // The store and tutorial pages with their script.
    StorePages().Route(&server_);
    // Without test controls none of the /standin paths below are routed.
    if (!controls_) return;
    server_.Post("/standin/fault", [this](const httplib::Request& req, httplib::Response& res) {
        std::string reason;
        if (!controls_->SetFaultFromForm(req.body, &reason)) {
            res.status = 400;
            res.set_content(reason + "\n", kText);
            return;
        }
        res.set_content("ok\n", kText);
    });
    server_.Post("/standin/reset", [this](const httplib::Request&, httplib::Response& res) {
        controls_->Reset();
        res.set_content("ok\n", kText);
    });
    auto log = [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(controls_->LogText(), kText);
    };
    server_.Get("/standin/log", log);
    server_.Post("/standin/log", log);

    // Fixed replies and token lengths.
    auto control = [this](bool (TestControls::*set)(const std::string&, std::string*)) {
        return [this, set](const httplib::Request& req, httplib::Response& res) {
            std::string reason;
            if (!(controls_->*set)(req.body, &reason)) {
                res.status = 400;
                res.set_content(reason + "\n", kText);
                return;
            }
            res.set_content("ok\n", kText);
        };
    };
    server_.Post("/standin/reply", control(&TestControls::SetReplyFromForm));
    server_.Post("/standin/token_length", control(&TestControls::SetTokenLengthFromForm));
    // Test controls of the updater's tests: the version list and stored
    // files. POST /standin/update/list with the list as body; POST
    // /standin/update/file with the content as body answers its hash, or
    // with ?hash=... stores it under that name instead.
    server_.Post("/standin/update/list", [this](const httplib::Request& req, httplib::Response& res) {
        updates_->SetFileList(req.body);
        res.set_content("ok\n", kText);
    });
    server_.Post("/standin/update/file", [this](const httplib::Request& req, httplib::Response& res) {
        if (req.has_param("hash")) {
            // With ?hash the given name is echoed back, not a hash of the body.
            updates_->AddUnder(req.get_param_value("hash"), req.body);
            res.set_content(req.get_param_value("hash"), kText);
            return;
        }
        res.set_content(updates_->Add(req.body), kText);
    });
}

bool PlatformService::ApplyFault(const httplib::Request& req, httplib::Response& res,
                                 const std::string& body) {
    Fault fault;
    // With no controls or no fault for this path, the caller answers. A delay comes first, then at
    // most one of drop, status, cut and no-length, tried in that order.
    if (!controls_ || !controls_->FindFault(req.path, &fault)) return false;
    if (fault.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault.delayMs));
    if (fault.drop) {
        ShutDownConnection(req);
        // Nothing more can be written once the socket is shut; returning true only keeps the
        // caller from setting content.
        res.status = 500;
        return true;
    }
    if (fault.status) {
        res.status = fault.status;
        res.set_content("stand-in answers " + std::to_string(fault.status) + " as told\n", kText);
        return true;
    }
    if (fault.cutAfter >= 0) {
        // Promise the whole body, send a part, then close the connection.
        const size_t sent = std::min(body.size(), static_cast<size_t>(fault.cutAfter));
        const std::string content = body;
        res.set_content_provider(content.size() + (sent == content.size() ? 1 : 0), kXml,
                                 [content, sent](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset < sent) sink.write(content.data() + offset, sent - offset);
                                     return false;
                                 });
        return true;
    }
    if (fault.noLength) {
        // Chunked transfer: the body arrives whole, its length is never said.
        const std::string content = body;
        res.set_chunked_content_provider("application/octet-stream",
                                         [content](size_t offset, httplib::DataSink& sink) {
                                             // Each call writes up to 64 KiB from the offset the
                                             // library passes; once the offset reaches the end,
                                             // done() ends the chunked body.
                                             if (offset < content.size()) {
                                                 sink.write(content.data() + offset,
                                                            std::min<size_t>(content.size() - offset, 65536));
                                             } else {
                                                 sink.done();
                                             }
                                             return true;
                                         });
        return true;
    }
    return false;  // a delay alone: answer normally
}

void PlatformService::HandleOperation(const Operation& op, const httplib::Request& req,
                                      httplib::Response& res) {
    DecodedBody decoded;
    std::string reason;
    bool ok = DecodeRequestBody(req.body, keyText_, &decoded, &reason);
    // op.form 0 accepts a body of any form; the news path uses it.
    if (ok && op.form && decoded.form != op.form) {
        ok = false;
        reason = std::string("this operation takes a \"") + op.form + "=\" body";
    }
    // Only a body that carried a prefix is filled, and the fill always matches op.paramCount, so
    // the count check below passes for it.
    if (ok && decoded.form && decoded.params.empty()) {
        // A list of empty texts packs to the bare prefix.
        decoded.params.assign(op.paramCount, "");
    }
    if (ok && decoded.params.size() != op.paramCount) {
        ok = false;
        reason = "expected " + std::to_string(op.paramCount) + " parameters, got " +
                 std::to_string(decoded.params.size());
    }
    if (controls_) {
        Params logged = decoded.params;
        // A refused body is logged as the marker plus its reason instead of what was decoded, so a
        // test can see why it was rejected.
        if (!ok) logged = {"!malformed", reason};
        controls_->LogRequest(req.method, req.path, logged);
    }
    if (!ok) {
        res.status = 400;
        res.set_content("malformed request: " + reason + "\n", kText);
        return;
    }
    // The builders read p[0] and onward without checks; the count check above is what keeps those
    // reads in range.
    std::string reply = (this->*op.reply)(decoded.params);
    // A fixed reply replaces the built one, and any fault then applies to whichever reply is sent.
    if (controls_) controls_->FindReply(req.path, &reply);  // a fixed reply, when a test set one
    if (ApplyFault(req, res, reply)) return;
    res.set_content(reply, kXml);
}

std::string PlatformService::Login(const Params& p) {
    std::string token;
    // Without controls the token length passed is 0; the token element is only added when the
    // login succeeds.
    int errcode = world_->Login(p[0], p[1], &token, controls_ ? controls_->TokenLength(p[0]) : 0);
    XmlReply reply;
    reply.Add("errcode", errcode);
    if (errcode == kLoginOk) reply.Add("token", token);
    return reply.Document();
}

std::string PlatformService::Heartbeat(const Params& p) {
    return XmlReply().Add("kick", world_->Heartbeat(p[0])).Document();
}

std::string PlatformService::Logout(const Params& p) {
    world_->Logout(p[0]);
    // Logout answers errcode 0 whatever world_->Logout found.
    return XmlReply().Add("errcode", 0L).Document();
}

std::string PlatformService::UserInfo(const Params& p) {
    Account a;
    // An unknown user gets only errcode 1. A known one gets its text fields base64-encoded and its
    // counts as plain numbers, with head always empty.
    if (!world_->FindUser(p[0], &a)) return XmlReply().Add("errcode", 1L).Document();
    return XmlReply()
        .Add("errcode", 0L)
        .Add("id", B64(a.id))
        .Add("username", B64(a.name))
        .Add("nickname", B64(a.nickname))
        .Add("type", B64(a.type))
        .Add("head", B64(""))
        .Add("createtime", B64(a.createTime))
        .Add("lastlogintime", B64(a.lastLoginTime))
        .Add("material_count", a.materialCount)
        .Add("course_count", a.courseCount)
        .Add("work_count", a.workCount)
        .Add("score", a.points)
        .Document();
}

std::string PlatformService::Pay(const Params& p) {
    PayOutcome outcome = world_->Pay(p[0], p[1], p[2]);
    return XmlReply()
        .Add("errcode", outcome.errcode)
        .Add("score_pay", outcome.paid)
        .Add("score_left", outcome.left)
        .Document();
}

std::string PlatformService::Count(const Params& p) {
    world_->CountUsage(p[0], p[1], p[2]);
    return XmlReply().Add("errcode", 0L).Document();
}

std::string PlatformService::ClientInfo(const Params& p) {
    world_->RecordClientInfo(p);
    return XmlReply().Add("errcode", 0L).Document();
}

std::string PlatformService::News(const Params&) {
    XmlReply reply;
    for (const NewsItem& item : world_->News()) {
        // Each news item becomes a nested message element whose url and title are URL-encoded and
        // then base64-encoded.
        reply.Add("message", XmlReply().Add("url", B64(UrlEncode(item.url))).Add("title", B64(UrlEncode(item.title))));
    }
    return reply.Document();
}

}  // namespace standin
