// A document for click-map tests: its elements by id, each with the click
// handler a browser tied to it (as the WebBrowser host does through the
// element's onclick, BindElementClick), and a click on an element, which
// runs that handler for as long as the browser that tied it lives.
// Header only: the fake browser uses it wherever it is compiled in.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

class FakeHtmlDocument {
public:
    void AddElement(const std::wstring& id) { elements_[id]; }

    // What a browser's BindElementClick does: false when there is no such
    // element. browserAlive turns false when the browser goes.
    bool Bind(const std::wstring& id, std::function<void()> onClick, std::shared_ptr<bool> browserAlive) {
        auto found = elements_.find(id);
        if (found == elements_.end()) return false;
        found->second = {std::move(onClick), std::move(browserAlive)};
        return true;
    }

    bool HasHandler(const std::wstring& id) const {
        auto found = elements_.find(id);
        return found != elements_.end() && found->second.onClick;
    }

    // A click on the element: true when a handler ran.
    bool Click(const std::wstring& id) {
        auto found = elements_.find(id);
        if (found == elements_.end() || !found->second.onClick) return false;
        if (!found->second.browserAlive || !*found->second.browserAlive) return false;
        std::function<void()> run = found->second.onClick;  // the handler may end the page
        run();
        return true;
    }

private:
    struct Element {
        std::function<void()> onClick;
        std::shared_ptr<bool> browserAlive;
    };
    std::map<std::wstring, Element> elements_;
};
