#pragma once
// The menu with its real shop dialogs, read from the shipped layouts, on a clean install: a player
// past the launch's checks, at the main menu. Tests press buttons by their selector, can lay test
// tables over the shipped ones (the scratch folder is searched first), and see what reached the host.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../frontend/FrontendFixture.h"
#include "Dialogs/BuyPropLayer.h"
#include "Dialogs/GetLifeDialog.h"
#include "Dialogs/HeartDialog.h"
#include "Dialogs/ItemsDetialDialog.h"
#include "Dialogs/ItemspromptDialog.h"
#include "Dialogs/PurchaseCoinDialog.h"
#include "Dialogs/PurchaseLifeDialog.h"
#include "Game/PropData.h"
#include "Platform/Communication.h"
#include "Progress/CoinDataConfig.h"
#include "Progress/DeblockingConfig.h"
#include "engine/scene/ControlButton.h"

// Records every upcall; the store flow itself is the host's, so a purchase only leaves its key here.
class ShopsRecordingHost : public HostUpcalls {
public:
    struct Call {
        std::string name;
        HostArgument argument;
    };
    bool callStaticVoidMethod(const char* name, const char*, const HostArgument& argument) override {
        calls.push_back({name, argument});
        return true;
    }
    std::vector<std::string> purchases() const {
        std::vector<std::string> keys;
        for (const Call& call : calls)
            if (call.name == "buyItem") keys.push_back(call.argument.text);
        return keys;
    }
    std::vector<Call> calls;
};

class ShopsFixture : public FrontendFixture {
protected:
    void SetUp() override {
        FrontendFixture::SetUp();
        PropData::freeInstance();
        CoinDataConfig::freeInstance();
        DeblockingConfig::freeInstance();
        Communication::getInstance()->clearPurchaseInFlight();
        Communication::setHost(&m_host);
    }

    void TearDown() override {
        Communication::setHost(nullptr);
        Communication::getInstance()->clearPurchaseInFlight();
        FrontendFixture::TearDown();
        PropData::freeInstance();
        CoinDataConfig::freeInstance();
        DeblockingConfig::freeInstance();
    }

    // The menu at the main menu, its opening timeline done.
    FrontendManager* openMainMenu() {
        FrontendManager* menu = openMenu(FrontendManager::ENTRY_SPLASH_MENU);
        frames(40);
        return menu;
    }

    // Requests `state` and lets its dialog's opening timeline finish.
    void enter(FrontendManager* menu, const char* state) {
        menu->getFSM()->TransitionTo(state);
        frames(40);
    }

    std::string state(FrontendManager* menu) const { return menu->getFSM()->GetCurrentState(); }

    // A file of the scratch folder, found before the shipped assets.
    void writeAsset(const std::string& relative, const std::string& content) {
        std::filesystem::path file = m_root / "layouts" / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << content;
    }

    static void collectButtons(engine::Node* node, const std::string& selector,
                               std::vector<engine::ControlButton*>& found) {
        if (!node) return;
        auto* button = dynamic_cast<engine::ControlButton*>(node);
        if (button && button->getSelectorName() == selector) found.push_back(button);
        for (engine::Node* child : node->getChildren()) collectButtons(child, selector, found);
    }

    // The `index`-th button of `dialog` bound to `selector`, in drawing order.
    static engine::ControlButton* button(engine::Node* dialog, const std::string& selector, int index = 0) {
        std::vector<engine::ControlButton*> found;
        collectButtons(dialog, selector, found);
        return index < static_cast<int>(found.size()) ? found[index] : nullptr;
    }

    // A press as the button's handler sees it: touch-up inside.
    static bool press(engine::Node* dialog, const std::string& selector, int index = 0) {
        engine::ControlButton* target = button(dialog, selector, index);
        if (!target) return false;
        target->sendActionsForControlEvents(engine::ControlEvent::TouchUpInside);
        return true;
    }

    static std::string text(engine::LabelTTF* label) { return label ? label->getString() : "<none>"; }

    ShopsRecordingHost m_host;
};
