#pragma once
// What is loaded, per area: pictures and sounds of the menu, the game, the loading screen and the
// tutorial. Every operation checks its flag, so loading or unloading twice is harmless.
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

class DynamicResource {
public:
    static constexpr int kAtlasCount = 7;
    static constexpr int kFirstBatchTag = 20001;

    static DynamicResource* getInstance();

    // Menu, loading and help pictures come with their layouts: these only keep the books.
    void preLoadMenuVFX() { m_menuVFX = true; }
    void unLoadMenuVFX() { m_menuVFX = false; }
    void preLoadLoadingVFX() { m_loadingVFX = true; }
    void unLoadLoadingVFX() { m_loadingVFX = false; }
    void preLoadHelpVFX() { m_helpVFX = true; }
    void unLoadHelpVFX() { m_helpVFX = false; }
    // The seven game atlases, each held by a batch node tagged 20001 … 20007, and their frame lists.
    void preLoadGameVFX();
    void unLoadGameVFX();
    // Sounds 2–5 and 6–25, preloaded as effects in number order.
    void preLoadMenuSFX();
    void unLoadMenuSFX();
    void preLoadGameSFX();
    void unLoadGameSFX();

    bool isMenuVFXLoaded() const { return m_menuVFX; }
    bool isGameVFXLoaded() const { return m_gameVFX; }
    bool isLoadingVFXLoaded() const { return m_loadingVFX; }
    bool isHelpVFXLoaded() const { return m_helpVFX; }
    bool isMenuSFXLoaded() const { return m_menuSFX; }
    bool isGameSFXLoaded() const { return m_gameSFX; }
    engine::Node* getHolder() const { return m_holder.get(); }

private:
    DynamicResource();

    bool m_menuVFX = false;
    bool m_gameVFX = false;
    bool m_loadingVFX = false;
    bool m_helpVFX = false;
    bool m_menuSFX = false;
    bool m_gameSFX = false;
    engine::RefPtr<engine::Node> m_holder;  // keeps the game's batch nodes, and so their atlases, alive
};
