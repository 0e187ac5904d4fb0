// The platform's store and tutorial pages as the stand-in serves them, for
// a person who runs the client in a Wine with an HTML engine:
//
//   GET /client/tool/list/          the material store: materials whose
//                                   packages come from /material/package/
//   GET /client/course/list/        the tutorial list
//   GET /client/tool/detail/<id>    a material's detail page
//   GET /client/course/detail/<id>  a tutorial's detail page
//   GET /client/pages/page.js       the pages' script (standin/pages/page.js)
//
// The pages hand the client their request fields ready-encoded, as the
// platform does: Base64 of the URL-encoded GBK text ("name,address" for a
// download, the address for a detail page). Addresses use the host the
// request came to, so the client's own settings decide where they point.
#pragma once

#include <httplib.h>

#include <string>

namespace standin {

class StorePages {
public:
    void Route(httplib::Server* server);

    // Base64 of the URL-encoded GBK form of a UTF-8 text.
    static std::string EncodeForPage(const std::string& utf8);
    // The store's and the tutorial list's HTML for a host ("127.0.0.1:8080").
    static std::string StoreHtml(const std::string& host);
    static std::string CourseHtml(const std::string& host);
};

}  // namespace standin
