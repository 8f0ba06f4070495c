#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/KeypadDispatcher.h"

namespace {

using engine::KeypadDispatcher;

struct Handler : engine::KeypadDelegate {
    Handler(std::string name, std::vector<std::string>& heard, bool swallows = false)
        : name(std::move(name)), heard(heard), swallows(swallows) {}
    void keyBackClicked() override {
        heard.push_back(name + " back");
        if (onKey) onKey();
    }
    void keyMenuClicked() override { heard.push_back(name + " menu"); }
    bool swallowsKeys() const override { return swallows; }
    std::string name;
    std::vector<std::string>& heard;
    bool swallows;
    std::function<void()> onKey;
};

TEST(KeypadDispatcherTest, TheLastRegisteredHearsFirstAndAPageThatSwallowsIsHeardAlone) {
    std::vector<std::string> heard;
    KeypadDispatcher keys;
    Handler menu("menu", heard), dialog("dialog", heard);
    keys.addDelegate(&menu);
    keys.addDelegate(&dialog);
    keys.dispatchKey(KeypadDispatcher::Key::Back);
    EXPECT_EQ(heard, (std::vector<std::string>{"dialog back", "menu back"}));

    // A page over the game closes on Back and takes itself away while it answers: the handlers
    // under it still do not hear that key, and hear the next one.
    heard.clear();
    auto* page = new Handler("page", heard, true);
    page->onKey = [&keys, page] {
        keys.removeDelegate(page);
        delete page;
    };
    keys.addDelegate(page);
    keys.dispatchKey(KeypadDispatcher::Key::Back);
    EXPECT_EQ(heard, (std::vector<std::string>{"page back"}));
    keys.dispatchKey(KeypadDispatcher::Key::Menu);
    EXPECT_EQ(heard, (std::vector<std::string>{"page back", "dialog menu", "menu menu"}));
}

}  // namespace
