/*
 * Serves the store and course list pages, their detail pages and the page script. Each list page
 * carries an inline script array of its items and a table whose links call page-script functions
 * with the row's index, which is also the item's position in the array. Texts handed to the client
 * go through EncodeForPage. Links are built from the request's Host header, so they point back at
 * the server that was asked.
 */
#include "store_pages.h"

#include <iconv.h>

#include <vector>

#include "base64.h"
#include "url_escape.h"

namespace standin {

namespace {

const char kHtml[] = "text/html; charset=utf-8";

// The page script, built into the stand-in (page_script.inc is made from
// standin/pages/page.js by the build).
const char kPageScript[] =
#include "page_script.inc"
    ;

struct Material {
    const char* id;
    const char* type;
    const char* score;
    const char* name;     // UTF-8, shown and handed to the client
    const char* package;  // the package's Name
};

const Material kMaterials[] = {
    {"5330120312345601", "53301203", "10", "水彩笔刷", "brush"},
    {"5330120312345602", "53301203", "0", "铅笔", "pencil"},
    {"5330120312345603", "53301001", "20", "墨线工具", "inkline"},
    {"4330150112345701", "43301501", "5", "网点纸 60 线", "tone60"},
};

struct Course {
    const char* id;
    const char* points;
    const char* title;
};

const Course kCourses[] = {
    {"71", "0", "入门：第一张漫画"},
    {"72", "20", "上色技巧"},
    {"73", "50", "网点纸的使用"},
};

// Returns the input unchanged when iconv cannot be opened or a character cannot be converted. A
// convertible character never takes more GBK bytes than UTF-8 bytes, so twice the input plus 16 is
// ample. The result length is the part of the buffer iconv filled.
std::string Utf8ToGbk(const std::string& utf8) {
    iconv_t convert = iconv_open("GBK", "UTF-8");
    if (convert == reinterpret_cast<iconv_t>(-1)) return utf8;
    std::vector<char> out(utf8.size() * 2 + 16);
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* outPos = out.data();
    size_t outLeft = out.size();
    size_t done = iconv(convert, &in, &inLeft, &outPos, &outLeft);
    iconv_close(convert);
    if (done == static_cast<size_t>(-1)) return utf8;
    return std::string(out.data(), out.size() - outLeft);
}

// The data script comes before page.js is loaded, so its array exists when page.js and the onload
// call run.
std::string Page(const std::string& title, const std::string& data, const std::string& onload,
                 const std::string& body) {
    return "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
           "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
           "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n"
           "<title>" + title + "</title>\n"
           "<style type=\"text/css\">body{font-family:'宋体',Arial;font-size:13px;background:#F7FDFF;}"
           "td{padding:6px 12px;border-bottom:1px solid #DDE8F0;}a{color:#2270C4;}</style>\n"
           "<script type=\"text/javascript\">" + data + "</script>\n"
           "<script type=\"text/javascript\" src=\"/client/pages/page.js\"></script>\n"
           "</head><body onload=\"" + onload + "\">\n" + body + "</body></html>\n";
}

}  // namespace

// The steps run in a fixed order: the text becomes GBK, the GBK bytes are URL-escaped, and the
// escaped text is Base64-encoded.
std::string StorePages::EncodeForPage(const std::string& utf8) { return CBase64().Encode(UrlEncode(Utf8ToGbk(utf8))); }

std::string StorePages::StoreHtml(const std::string& host) {
    std::string data = "var storeItems = [";
    std::string rows = "<table>\n";
    for (size_t i = 0; i < sizeof(kMaterials) / sizeof(kMaterials[0]); ++i) {
        const Material& m = kMaterials[i];
        std::string package = "http://" + host + "/material/package/" + m.id + "?name=" + m.package;
        std::string detail = "http://" + host + "/client/tool/detail/" + m.id;
        // Putting a comma only before the second and later entries keeps a trailing comma out of
        // the array.
        if (i > 0) data += ",";
        data += "\n{id: '" + std::string(m.id) + "', type: '" + m.type + "', score: '" + m.score + "', request: '" +
                EncodeForPage(std::string(m.name) + "," + package) + "', detail: '" + EncodeForPage(detail) + "'}";
        std::string index = std::to_string(i);
        // The index passed to actionClick, deleteClick and detailClick, and used in the action-<i>
        // id, matches the entry's position in storeItems.
        rows += "<tr><td>" + std::string(m.name) + "</td><td>" + m.score + " 积分</td>"
                "<td><a id=\"action-" + index + "\" href=\"#\" onclick=\"actionClick(" + index +
                "); return false;\">下载</a></td>"
                "<td><a href=\"#\" onclick=\"deleteClick(" + index + "); return false;\">删除</a></td>"
                "<td><a href=\"#\" onclick=\"detailClick(" + index + "); return false;\">详情</a></td></tr>\n";
    }
    data += "];";
    rows += "</table>\n";
    return Page("素材商店", data, "startStorePage()", rows);
}

std::string StorePages::CourseHtml(const std::string& host) {
    std::string data = "var courseItems = [";
    std::string rows = "<table>\n";
    for (size_t i = 0; i < sizeof(kCourses) / sizeof(kCourses[0]); ++i) {
        const Course& c = kCourses[i];
        // Course entries carry only the encoded detail URL; titles stay in the table and are not
        // encoded.
        std::string detail = "http://" + host + "/client/course/detail/" + c.id;
        if (i > 0) data += ",";
        data += "\n{id: '" + std::string(c.id) + "', points: '" + c.points + "', detail: '" + EncodeForPage(detail) +
                "'}";
        std::string index = std::to_string(i);
        rows += "<tr><td><a href=\"#\" onclick=\"courseClick(" + index + "); return false;\">" + c.title +
                "</a></td><td>" + c.points + " 积分</td></tr>\n";
    }
    data += "];";
    rows += "</table>\n";
    return Page("教程", data, "finishCoursePage()", rows);
}

void StorePages::Route(httplib::Server* server) {
    // A request without a Host header, or with an empty one, gets links to 127.0.0.1.
    auto hostOf = [](const httplib::Request& req) {
        std::string host = req.get_header_value("Host");
        return host.empty() ? std::string("127.0.0.1") : host;
    };
    server->Get("/client/tool/list/", [hostOf](const httplib::Request& req, httplib::Response& res) {
        res.set_content(StoreHtml(hostOf(req)), kHtml);
    });
    server->Get("/client/course/list/", [hostOf](const httplib::Request& req, httplib::Response& res) {
        res.set_content(CourseHtml(hostOf(req)), kHtml);
    });
    // The id is 1 to 16 digits; matches[1] tells a tool page from a course page and matches[2] is
    // the id, so /client/course/detail/72 gives a course title ending in 72.
    server->Get(R"(/client/(tool|course)/detail/([0-9]{1,16}))", [](const httplib::Request& req, httplib::Response& res) {
        bool tool = req.matches[1] == "tool";
        std::string id = req.matches[2];
        std::string title = (tool ? "素材详情 " : "教程 ") + id;
        res.set_content("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />"
                        "<title>" + title + "</title></head><body><h3>" + title + "</h3></body></html>\n",
                        kHtml);
    });
    // The path matches the src written by Page, so every list page loads this script.
    server->Get("/client/pages/page.js", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kPageScript, "application/javascript; charset=utf-8");
    });
}

}  // namespace standin
